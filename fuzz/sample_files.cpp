#include "sample_files.h"

#include "bmp_writer.h"
#include "ota.h"

#include <array>
#include <bit>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Rgb {
    std::uint8_t r, g, b;
};

enum Compression : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3 };

// How a hand-built BMP file lays out a picture. Black pixels take `black`
// (or palette entry `blackIndex`), white ones `white` (or `whiteIndex`).
struct BmpLayout {
    std::uint32_t headerSize = 40;
    int bitsPerPixel = 24;
    Compression compression = kRgb;
    bool topDown = false;
    std::vector<Rgb> palette;  // a shorter palette than the depth allows is announced as such
    std::array<std::uint32_t, 3> masks{};  // red, green, blue; with kBitfields
    Rgb black{0, 0, 0};
    Rgb white{255, 255, 255};
    std::uint8_t blackIndex = 0;
    std::uint8_t whiteIndex = 1;

    BmpLayout& Header(std::uint32_t size) { headerSize = size; return *this; }
    BmpLayout& Bits(int count) { bitsPerPixel = count; return *this; }
    BmpLayout& Compress(Compression c) { compression = c; return *this; }
    BmpLayout& Masks(std::array<std::uint32_t, 3> m) { compression = kBitfields; masks = m; return *this; }
    BmpLayout& TopDown() { topDown = true; return *this; }
    BmpLayout& Palette(std::vector<Rgb> p) { palette = std::move(p); return *this; }
    BmpLayout& Colours(Rgb b, Rgb w) { black = b; white = w; return *this; }
    BmpLayout& Indices(std::uint8_t b, std::uint8_t w) { blackIndex = b; whiteIndex = w; return *this; }
};

void PutLe(Bytes& out, std::uint32_t value, int byteCount)
{
    for (int i = 0; i < byteCount; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutLe32At(Bytes& out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t IntoMask(std::uint8_t channel, std::uint32_t mask)
{
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const std::uint32_t top = mask >> shift;
    return (channel * top + 127) / 255 << shift;
}

std::array<std::uint32_t, 3> DefaultMasks(int bitsPerPixel)
{
    if (bitsPerPixel == 16)
        return {0x7C00, 0x03E0, 0x001F};
    return {0xFF0000, 0x00FF00, 0x0000FF};
}

std::vector<std::uint8_t> PaletteIndices(const CBitmap& picture, int y, const BmpLayout& layout)
{
    std::vector<std::uint8_t> row;
    for (int x = 0; x < picture.Width(); ++x)
        row.push_back(picture.IsBlack(x, y) ? layout.blackIndex : layout.whiteIndex);
    return row;
}

// One uncompressed row, padded to 4 bytes.
Bytes PlainRow(const CBitmap& picture, int y, const BmpLayout& layout)
{
    Bytes row;
    const int bpp = layout.bitsPerPixel;
    if (bpp <= 8) {
        unsigned accumulator = 0;
        int filled = 0;
        for (std::uint8_t index : PaletteIndices(picture, y, layout)) {
            accumulator = accumulator << bpp | index;
            filled += bpp;
            if (filled == 8) {
                row.push_back(static_cast<std::uint8_t>(accumulator));
                accumulator = 0;
                filled = 0;
            }
        }
        if (filled != 0)
            row.push_back(static_cast<std::uint8_t>(accumulator << (8 - filled)));
    } else {
        const auto masks = layout.compression == kBitfields ? layout.masks : DefaultMasks(bpp);
        for (int x = 0; x < picture.Width(); ++x) {
            const Rgb c = picture.IsBlack(x, y) ? layout.black : layout.white;
            if (bpp == 24) {
                row.insert(row.end(), {c.b, c.g, c.r});
                continue;
            }
            PutLe(row, IntoMask(c.r, masks[0]) | IntoMask(c.g, masks[1]) | IntoMask(c.b, masks[2]), bpp / 8);
        }
    }
    row.resize((row.size() + 3) / 4 * 4, 0);
    return row;
}

// One row in run-length form: runs of three or more pixels as encoded runs,
// the pixels between them in absolute mode (or as short runs when fewer than 3).
void PutRleRow(Bytes& out, const std::vector<std::uint8_t>& indices, bool fourBits)
{
    auto runAt = [&](std::size_t at) {
        std::size_t end = at;
        while (end < indices.size() && indices[end] == indices[at] && end - at < 255)
            ++end;
        return end - at;
    };
    auto putRun = [&](std::size_t count, std::uint8_t index) {
        out.push_back(static_cast<std::uint8_t>(count));
        out.push_back(fourBits ? static_cast<std::uint8_t>(index << 4 | index) : index);
    };
    std::size_t x = 0;
    while (x < indices.size()) {
        if (const std::size_t run = runAt(x); run >= 3) {
            putRun(run, indices[x]);
            x += run;
            continue;
        }
        std::size_t end = x;
        while (end < indices.size() && runAt(end) < 3 && end - x < 255)
            ++end;
        const std::size_t count = end - x;
        if (count < 3) {
            for (; x < end; ++x)
                putRun(1, indices[x]);
            continue;
        }
        out.push_back(0);
        out.push_back(static_cast<std::uint8_t>(count));
        std::size_t written = 0;
        for (std::size_t i = x; i < end; i += fourBits ? 2 : 1) {
            const std::uint8_t second = fourBits && i + 1 < end ? indices[i + 1] : 0;
            out.push_back(fourBits ? static_cast<std::uint8_t>(indices[i] << 4 | second) : indices[i]);
            ++written;
        }
        if (written % 2 != 0)
            out.push_back(0);
        x = end;
    }
}

Bytes PixelArea(const CBitmap& picture, const BmpLayout& layout)
{
    Bytes pixels;
    const int h = picture.Height();
    for (int r = 0; r < h; ++r) {
        const int y = layout.topDown ? r : h - 1 - r;
        if (layout.compression == kRle8 || layout.compression == kRle4) {
            PutRleRow(pixels, PaletteIndices(picture, y, layout), layout.compression == kRle4);
            pixels.insert(pixels.end(), {0, static_cast<std::uint8_t>(r + 1 == h ? 1 : 0)});
        } else {
            const Bytes row = PlainRow(picture, y, layout);
            pixels.insert(pixels.end(), row.begin(), row.end());
        }
    }
    return pixels;
}

Bytes BuildBmp(int width, int height, const BmpLayout& layout, const Bytes& pixels)
{
    const bool core = layout.headerSize == 12;
    const bool masksAfterHeader = layout.compression == kBitfields && layout.headerSize == 40;
    Bytes file{'B', 'M'};
    PutLe(file, 0, 4);  // file size, set below
    PutLe(file, 0, 4);
    PutLe(file, 0, 4);  // pixel offset, set below
    PutLe(file, layout.headerSize, 4);
    if (core) {
        PutLe(file, static_cast<std::uint32_t>(width), 2);
        PutLe(file, static_cast<std::uint32_t>(height), 2);
        PutLe(file, 1, 2);
        PutLe(file, static_cast<std::uint32_t>(layout.bitsPerPixel), 2);
    } else {
        PutLe(file, static_cast<std::uint32_t>(width), 4);
        PutLe(file, static_cast<std::uint32_t>(layout.topDown ? -height : height), 4);
        PutLe(file, 1, 2);
        PutLe(file, static_cast<std::uint32_t>(layout.bitsPerPixel), 2);
        PutLe(file, layout.compression, 4);
        PutLe(file, static_cast<std::uint32_t>(pixels.size()), 4);
        PutLe(file, 2835, 4);
        PutLe(file, 2835, 4);
        const std::size_t fullPalette = layout.bitsPerPixel <= 8 ? std::size_t{1} << layout.bitsPerPixel : 0;
        PutLe(file, layout.palette.size() == fullPalette ? 0 : static_cast<std::uint32_t>(layout.palette.size()), 4);
        PutLe(file, 0, 4);
        if (layout.headerSize >= 52 || masksAfterHeader)
            for (std::uint32_t mask : layout.compression == kBitfields ? layout.masks : std::array<std::uint32_t, 3>{})
                PutLe(file, mask, 4);
        if (layout.headerSize >= 56)
            PutLe(file, 0, 4);  // alpha mask
        if (layout.headerSize >= 108) {
            PutLe(file, 0x73524742, 4);  // 'sRGB'
            file.resize(file.size() + 36 + 12, 0);  // endpoints and gamma, unused with sRGB
        }
        if (layout.headerSize >= 124) {
            PutLe(file, 4, 4);  // rendering intent: pictures
            file.resize(file.size() + 12, 0);
        }
    }
    for (const Rgb& c : layout.palette) {
        file.insert(file.end(), {c.b, c.g, c.r});
        if (!core)
            file.push_back(0);
    }
    PutLe32At(file, 10, static_cast<std::uint32_t>(file.size()));
    file.insert(file.end(), pixels.begin(), pixels.end());
    PutLe32At(file, 2, static_cast<std::uint32_t>(file.size()));
    return file;
}

SampleFile Bmp(std::string name, const CBitmap& picture, const BmpLayout& layout)
{
    return {std::move(name), BuildBmp(picture.Width(), picture.Height(), layout, PixelArea(picture, layout)), picture};
}

std::vector<Rgb> Greys(int count)
{
    std::vector<Rgb> greys;
    for (int i = 0; i < count; ++i) {
        const auto v = static_cast<std::uint8_t>(255 * i / (count - 1));
        greys.push_back({v, v, v});
    }
    return greys;
}

// An 8 x 4 picture in RLE8 whose delta escape skips pixels; the format leaves
// the skipped pixels to the reader, so no picture is fixed.
SampleFile Rle8WithDelta()
{
    const BmpLayout layout = BmpLayout().Bits(8).Compress(kRle8).Palette({{255, 255, 255}, {0, 0, 0}});
    const Bytes pixels{8, 1, 0, 0,        // bottom row black, end of line
                       0, 2, 2, 1,        // move 2 right and 1 up: row 2, column 2
                       4, 1, 0, 0,        // four black, end of line
                       8, 0, 0, 1};       // top row white, end of picture
    return {"rle8-delta", BuildBmp(8, 4, layout, pixels), std::nullopt};
}

}  // namespace

CBitmap SamplePicture(int width, int height)
{
    CBitmap picture;
    picture.CreateBitmap(width, height);
    std::uint32_t state = 0x2545F491u ^ static_cast<std::uint32_t>(width * 256 + height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // Runs as well as single pixels, so run-length files use both modes.
            picture.SetPixel(x, y, (x / 4 + y) % 3 == 0 ? true : (state & 3) == 0);
        }
    return picture;
}

std::vector<SampleFile> SampleOtaFiles()
{
    std::vector<SampleFile> files;
    for (auto [w, h] : {std::pair{1, 1}, {8, 1}, {3, 3}, {13, 7}, {72, 14}, {255, 255}}) {
        const CBitmap picture = SamplePicture(w, h);
        files.push_back({"ota-" + std::to_string(w) + "x" + std::to_string(h), EncodeOta(picture), picture});
    }
    CBitmap blank;
    blank.CreateBitmap(8, 1);
    files.push_back({"ota-header-only", {0, 8, 1, 1}, blank});
    const CBitmap small = SamplePicture(3, 3);
    Bytes surplus = EncodeOta(small);
    surplus.insert(surplus.end(), {0xFF, 0x00, 0x42});
    files.push_back({"ota-surplus-bytes", surplus, small});
    return files;
}

std::vector<SampleFile> SampleBmpFiles()
{
    const CBitmap picture = SamplePicture(13, 7);
    const std::vector<Rgb> blackWhite{{0, 0, 0}, {255, 255, 255}};
    const std::vector<Rgb> whiteBlack{{255, 255, 255}, {0, 0, 0}};
    // Greys 119 and 136 sit just either side of the threshold.
    const BmpLayout fourBit = BmpLayout().Bits(4).Palette(Greys(16)).Indices(7, 8);
    // Pure colours: red and blue are dark, green and yellow light.
    const std::vector<Rgb> colours{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {125, 125, 125}};
    const std::array<std::uint32_t, 3> masks565{0xF800, 0x07E0, 0x001F};
    const std::array<std::uint32_t, 3> masksHigh{0xFF000000, 0x00FF0000, 0x0000FF00};
    std::vector<Rgb> coreColours = colours;
    coreColours.resize(256, {0, 0, 0});

    return {
        {"bmp-export-24", EncodeBmp(picture), picture},
        Bmp("info-1bit", picture, BmpLayout().Bits(1).Palette(blackWhite)),
        Bmp("info-1bit-white-first", picture, BmpLayout().Bits(1).Palette(whiteBlack).Indices(1, 0)),
        Bmp("info-1bit-top-down", picture, BmpLayout().Bits(1).TopDown().Palette(blackWhite)),
        Bmp("info-1bit-1x1", SamplePicture(1, 1), BmpLayout().Bits(1).Palette(blackWhite)),
        Bmp("info-4bit", picture, fourBit),
        Bmp("info-8bit", picture, BmpLayout().Bits(8).Palette(colours).Indices(0, 3)),
        Bmp("info-16bit-555", picture, BmpLayout().Bits(16).Colours({40, 40, 40}, {200, 200, 200})),
        Bmp("info-16bit-565", picture, BmpLayout().Bits(16).Masks(masks565).Colours({255, 0, 0}, {0, 255, 0})),
        Bmp("info-24bit", picture, BmpLayout().Colours({10, 20, 30}, {250, 240, 230})),
        Bmp("info-24bit-top-down", SamplePicture(5, 3), BmpLayout().TopDown()),
        Bmp("info-32bit", picture, BmpLayout().Bits(32).Colours({0, 0, 255}, {255, 255, 0})),
        Bmp("info-32bit-bitfields", picture, BmpLayout().Bits(32).Masks(masksHigh).Colours({100, 100, 100}, {160, 160, 160})),
        Bmp("info-rle8", picture, BmpLayout().Bits(8).Compress(kRle8).Palette(blackWhite)),
        Bmp("info-rle8-wide", SamplePicture(255, 2), BmpLayout().Bits(8).Compress(kRle8).Palette(Greys(256)).Indices(3, 250)),
        Rle8WithDelta(),
        Bmp("info-rle4", picture, BmpLayout(fourBit).Compress(kRle4)),
        Bmp("core-1bit", SamplePicture(9, 5), BmpLayout().Header(12).Bits(1).Palette(whiteBlack).Indices(1, 0)),
        Bmp("core-8bit", picture, BmpLayout().Header(12).Bits(8).Palette(coreColours).Indices(2, 1)),
        Bmp("core-24bit", picture, BmpLayout().Header(12)),
        Bmp("v2-52-32bit-bitfields", picture, BmpLayout().Header(52).Bits(32).Masks({0xFF0000, 0xFF00, 0xFF})),
        Bmp("v3-56-16bit-565", picture, BmpLayout().Header(56).Bits(16).Masks(masks565)),
        Bmp("v4-108-24bit", picture, BmpLayout().Header(108)),
        Bmp("v5-124-1bit-top-down", picture, BmpLayout().Header(124).Bits(1).TopDown().Palette(whiteBlack).Indices(1, 0)),
        Bmp("v5-124-32bit-bitfields", picture, BmpLayout().Header(124).Bits(32).Masks(masksHigh)),
        Bmp("info-1bit-255x255", SamplePicture(255, 255), BmpLayout().Bits(1).Palette(blackWhite)),
    };
}
