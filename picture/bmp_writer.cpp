#include "bmp_writer.h"

#include <array>
#include <cstring>

namespace {

void PutLe16(std::uint8_t* at, std::uint32_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void PutLe32(std::uint8_t* at, std::uint32_t value)
{
    PutLe16(at, value);
    PutLe16(at + 2, value >> 16);
}

// Eight packed pixels (1 = black) as 24 bytes of blue-green-red.
using PixelGroup = std::array<std::uint8_t, 24>;
constexpr std::array<PixelGroup, 256> MakeExpansionTable()
{
    std::array<PixelGroup, 256> table{};
    for (unsigned bits = 0; bits < 256; ++bits)
        for (unsigned i = 0; i < 8; ++i) {
            const bool black = (bits & (0x80u >> i)) != 0;
            for (unsigned c = 0; c < 3; ++c)
                table[bits][3 * i + c] = black ? 0x00 : 0xFF;
        }
    return table;
}
constexpr auto kExpansion = MakeExpansionTable();

// The eight pixels that start at bit `bitIndex` of the packed pixels; bits
// past the end read as 0.
std::uint8_t EightPixelsAt(std::span<const std::uint8_t> bits, std::size_t bitIndex)
{
    const std::size_t byte = bitIndex / 8;
    const unsigned shift = static_cast<unsigned>(bitIndex % 8);
    unsigned pair = static_cast<unsigned>(bits[byte]) << 8;
    if (byte + 1 < bits.size())
        pair |= bits[byte + 1];
    return static_cast<std::uint8_t>(pair >> (8 - shift));
}

void WriteHeaders(std::uint8_t* file, int width, int height)
{
    const auto size = static_cast<std::uint32_t>(BmpExportSize(width, height));
    file[0] = 'B';
    file[1] = 'M';
    PutLe32(file + 2, size);
    PutLe32(file + 10, kBmpHeadersSize);
    PutLe32(file + 14, 40);
    PutLe32(file + 18, static_cast<std::uint32_t>(width));
    PutLe32(file + 22, static_cast<std::uint32_t>(height));
    PutLe16(file + 26, 1);
    PutLe16(file + 28, 24);
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp(const CBitmap& picture)
{
    const int width = picture.Width();
    const int height = picture.Height();
    std::vector<std::uint8_t> file(BmpExportSize(width, height));
    WriteHeaders(file.data(), width, height);

    const std::size_t rowBytes = (3 * static_cast<std::size_t>(width) + 3) / 4 * 4;
    const std::size_t pixelBytes = 3 * static_cast<std::size_t>(width);
    const auto bits = picture.Bits();
    // Whole groups of eight are expanded through the table into a scratch row
    // that has room for one group past the last pixel; padding stays zero.
    std::array<std::uint8_t, 3 * (CBitmap::kMaxSide + 8)> row{};
    for (int y = 0; y < height; ++y) {
        const std::size_t first = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (std::size_t x = 0; x < static_cast<std::size_t>(width); x += 8)
            std::memcpy(row.data() + 3 * x, kExpansion[EightPixelsAt(bits, first + x)].data(), 24);
        std::uint8_t* out = file.data() + kBmpHeadersSize + static_cast<std::size_t>(height - 1 - y) * rowBytes;
        std::memcpy(out, row.data(), pixelBytes);
    }
    return file;
}
