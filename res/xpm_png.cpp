#include "xpm_png.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

std::optional<std::array<std::uint8_t, 4>> ParseColour(std::string_view colour)
{
    if (colour == "None")
        return std::array<std::uint8_t, 4>{0, 0, 0, 0};
    unsigned red = 0, green = 0, blue = 0;
    if (colour.size() != 7 || std::sscanf(std::string(colour).c_str(), "#%2x%2x%2x", &red, &green, &blue) != 3)
        return std::nullopt;
    return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                                       static_cast<std::uint8_t>(blue), 255};
}

void PutBigEndian32(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t crc = n;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        table[n] = crc;
    }
    return table;
}();

std::uint32_t Crc32(std::string_view bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char c : bytes)
        crc = kCrcTable[(crc ^ static_cast<std::uint8_t>(c)) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t Adler32(std::string_view bytes)
{
    // The sums are reduced once every 5552 bytes, the most after which b
    // still fits in 32 bits.
    constexpr std::size_t kMostUnreduced = 5552;
    std::uint32_t a = 1, b = 0;
    while (!bytes.empty()) {
        const std::size_t length = std::min(bytes.size(), kMostUnreduced);
        for (char c : bytes.substr(0, length)) {
            a += static_cast<std::uint8_t>(c);
            b += a;
        }
        a %= 65521u;
        b %= 65521u;
        bytes.remove_prefix(length);
    }
    return (b << 16) | a;
}

void PutChunk(std::string& png, std::string_view type, std::string_view data)
{
    PutBigEndian32(png, static_cast<std::uint32_t>(data.size()));
    std::string typed = std::string(type) + std::string(data);
    png += typed;
    PutBigEndian32(png, Crc32(typed));
}

// A zlib stream of stored deflate blocks.
std::string StoredZlib(std::string_view raw)
{
    std::string out = "\x78\x01";
    constexpr std::size_t kMaxBlock = 65535;
    do {
        std::size_t length = std::min(raw.size(), kMaxBlock);
        bool last = length == raw.size();
        out += static_cast<char>(last ? 1 : 0);
        out += static_cast<char>(length & 0xFF);
        out += static_cast<char>(length >> 8);
        out += static_cast<char>(~length & 0xFF);
        out += static_cast<char>((~length >> 8) & 0xFF);
        out += raw.substr(0, length);
        raw.remove_prefix(length);
    } while (!raw.empty());
    return out;
}

}  // namespace

std::optional<RgbaImage> DecodeXpm(const char* const* xpm)
{
    int width = 0, height = 0, colours = 0, charsPerPixel = 0;
    if (std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &colours, &charsPerPixel) != 4 || charsPerPixel != 1 ||
        width <= 0 || height <= 0 || colours <= 0)
        return std::nullopt;
    std::array<std::optional<std::array<std::uint8_t, 4>>, 256> palette{};
    for (int i = 1; i <= colours; ++i) {
        std::string_view line = xpm[i];
        if (line.size() < 5 || line.substr(1, 3) != " c ")
            return std::nullopt;
        std::optional<std::array<std::uint8_t, 4>> colour = ParseColour(line.substr(4));
        if (!colour)
            return std::nullopt;
        palette[static_cast<unsigned char>(line[0])] = *colour;
    }
    RgbaImage image{width, height, {}};
    image.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        std::string_view row = xpm[1 + colours + y];
        if (row.size() != static_cast<std::size_t>(width))
            return std::nullopt;
        for (char c : row) {
            const std::optional<std::array<std::uint8_t, 4>>& colour = palette[static_cast<unsigned char>(c)];
            if (!colour)
                return std::nullopt;
            image.pixels.insert(image.pixels.end(), colour->begin(), colour->end());
        }
    }
    return image;
}

std::string EncodePng(const RgbaImage& image)
{
    std::string header;
    PutBigEndian32(header, static_cast<std::uint32_t>(image.width));
    PutBigEndian32(header, static_cast<std::uint32_t>(image.height));
    header += std::string_view("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace

    std::string raw;
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
        raw += '\0';  // filter type None
        raw.append(reinterpret_cast<const char*>(image.pixels.data()) + static_cast<std::size_t>(y) * stride, stride);
    }
    std::string zlib = StoredZlib(raw);
    PutBigEndian32(zlib, Adler32(raw));

    std::string png = "\x89PNG\r\n\x1a\n";
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", zlib);
    PutChunk(png, "IEND", {});
    return png;
}
