#include "bmp_reader.h"
#include "bmp_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Rows = std::vector<std::string>;  // top row first, '#' black, '.' white

struct Rgb {
    std::uint8_t red, green, blue;
};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

void PutLe(Bytes& out, std::size_t at, std::uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A BMP file described field by field; Build() lays it out with the palette
// right after the headers (and the masks) and the pixels right after that.
struct Bmp {
    std::uint32_t headerSize = 40;
    std::int64_t width = 1;
    std::int64_t height = 1;
    std::uint32_t planes = 1;
    std::uint32_t bitsPerPixel = 24;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    std::vector<Rgb> palette = {};
    // Inside a header of 52 bytes or more; after a 40-byte header.
    std::vector<std::uint32_t> masks = {};
    Bytes pixels = {};  // exactly as stored, row padding included
    std::optional<std::uint32_t> pixelOffset = {};
    std::string magic = "BM";

    Bytes Build() const
    {
        const bool core = headerSize == 12;
        const std::size_t masksAfter = headerSize == 40 ? 4 * masks.size() : 0;
        const std::size_t entrySize = core ? 3 : 4;
        const std::size_t paletteStart = 14 + headerSize + masksAfter;
        const std::size_t offset = pixelOffset.value_or(paletteStart + entrySize * palette.size());
        Bytes file(paletteStart + entrySize * palette.size());
        file[0] = static_cast<std::uint8_t>(magic[0]);
        file[1] = static_cast<std::uint8_t>(magic[1]);
        PutLe(file, 2, offset + pixels.size(), 4);
        PutLe(file, 10, offset, 4);
        PutLe(file, 14, headerSize, 4);
        if (core) {
            PutLe(file, 18, static_cast<std::uint64_t>(width), 2);
            PutLe(file, 20, static_cast<std::uint64_t>(height), 2);
            PutLe(file, 22, planes, 2);
            PutLe(file, 24, bitsPerPixel, 2);
        } else {
            PutLe(file, 18, static_cast<std::uint64_t>(width), 4);
            PutLe(file, 22, static_cast<std::uint64_t>(height), 4);
            PutLe(file, 26, planes, 2);
            PutLe(file, 28, bitsPerPixel, 2);
            PutLe(file, 30, compression, 4);
            PutLe(file, 34, pixels.size(), 4);
            PutLe(file, 46, colorsUsed, 4);
            for (std::size_t i = 0; i < masks.size(); ++i)
                PutLe(file, 54 + 4 * i, masks[i], 4);
        }
        for (std::size_t i = 0; i < palette.size(); ++i) {
            const std::size_t at = paletteStart + entrySize * i;
            file[at] = palette[i].blue;
            file[at + 1] = palette[i].green;
            file[at + 2] = palette[i].red;
        }
        file.resize(std::max(file.size(), offset), 0);
        file.insert(file.begin() + static_cast<std::ptrdiff_t>(offset), pixels.begin(), pixels.end());
        return file;
    }
};

Rows PictureRows(const CBitmap& picture)
{
    Rows rows;
    for (int y = 0; y < picture.Height(); ++y) {
        std::string row;
        for (int x = 0; x < picture.Width(); ++x)
            row += picture.IsBlack(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

BmpDecoded Decode(const Bytes& file)
{
    return DecodeBmp(file);
}

struct Variant {
    const char* name;
    Bmp bmp;
    Rows expected;
};

TEST(BmpReader, ReadsEachVariant)
{
    const std::vector<Variant> variants = {
        {"1 bit, palette black then white, bottom-up",
         {.width = 3, .height = 2, .bitsPerPixel = 1, .palette = {kBlack, kWhite},
          .pixels = {0b0100'0000, 0, 0, 0, 0b1010'0000, 0, 0, 0}},
         {".#.", "#.#"}},
        {"1 bit, palette white then black",
         {.width = 3, .height = 2, .bitsPerPixel = 1, .palette = {kWhite, kBlack},
          .pixels = {0b0100'0000, 0, 0, 0, 0b1010'0000, 0, 0, 0}},
         {"#.#", ".#."}},
        {"8 bits, grey 127 is black and grey 128 white",
         {.width = 2, .height = 1, .bitsPerPixel = 8, .colorsUsed = 2, .palette = {{128, 128, 128}, {127, 127, 127}},
          .pixels = {0, 1, 0, 0}},
         {".#"}},
        {"24 bits, colours by luminance, rows padded",
         {.width = 3, .height = 2,
          .pixels = {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0,  // red, green, blue
                     127, 127, 127, 128, 128, 128, 255, 255, 255, 0, 0, 0}},
         {"#..", "#.#"}},
    };
    for (const Variant& v : variants) {
        const BmpDecoded decoded = Decode(v.bmp.Build());
        ASSERT_EQ(decoded.error, BmpError::None) << v.name << ": " << DescribeBmpError(decoded.error);
        EXPECT_EQ(PictureRows(decoded.picture), v.expected) << v.name;
    }
}

struct Corrupt {
    const char* name;
    Bytes file;
    BmpError error;
};

Bytes Cut(Bytes file, std::size_t size)
{
    file.resize(size);
    return file;
}

const Bmp kSmall24{.width = 2, .height = 2, .pixels = Bytes(16, 0)};

TEST(BmpReader, RefusesEachCorruptFileWithItsReason)
{
    const std::vector<Corrupt> cases = {
        {"empty", {}, BmpError::TruncatedFileHeader},
        {"wrong magic", Bmp{.magic = "BA"}.Build(), BmpError::BadMagic},
        {"PNG signature", {0x89, 'P', 'N', 'G', 13, 10, 26, 10}, BmpError::BadMagic},
        {"file header cut", Cut(kSmall24.Build(), 13), BmpError::TruncatedFileHeader},
        {"info header cut", Cut(kSmall24.Build(), 30), BmpError::TruncatedInfoHeader},
        {"header size 64", Bmp{.headerSize = 64, .pixels = Bytes(4, 0)}.Build(), BmpError::UnsupportedHeaderSize},
        {"planes 0", Bmp{.planes = 0, .pixels = Bytes(4, 0)}.Build(), BmpError::BadPlanes},
        {"planes 2", Bmp{.planes = 2, .pixels = Bytes(4, 0)}.Build(), BmpError::BadPlanes},
        {"2 bits", Bmp{.bitsPerPixel = 2, .pixels = Bytes(4, 0)}.Build(), BmpError::UnsupportedBitDepth},
        {"JPEG compression", Bmp{.compression = 4, .pixels = Bytes(4, 0)}.Build(), BmpError::UnsupportedCompression},
        {"zero width", Bmp{.width = 0, .pixels = Bytes(4, 0)}.Build(), BmpError::ZeroSize},
        {"zero height", Bmp{.height = 0, .pixels = Bytes(4, 0)}.Build(), BmpError::ZeroSize},
        {"negative width", Bmp{.width = -1, .pixels = Bytes(4, 0)}.Build(), BmpError::NegativeWidth},
        {"palette cut", Cut(Bmp{.bitsPerPixel = 1, .palette = {kBlack, kWhite}}.Build(), 60), BmpError::TruncatedPalette},
        {"pixels cut", Cut(kSmall24.Build(), 54 + 15), BmpError::TruncatedPixels},
    };
    for (const Corrupt& c : cases) {
        const BmpDecoded decoded = Decode(c.file);
        EXPECT_EQ(decoded.error, c.error) << c.name << ": " << DescribeBmpError(decoded.error);
        EXPECT_FALSE(decoded.picture.HasPicture()) << c.name;
    }
}

TEST(BmpReader, DecidesTheSizeLimitFromTheHeader)
{
    const auto area = [](std::int64_t w, std::int64_t h) { return Bytes(static_cast<std::size_t>((3 * w + 3) / 4 * 4 * h), 0); };
    EXPECT_EQ(Decode(Bmp{.width = 255, .height = 255, .pixels = area(255, 255)}.Build()).error, BmpError::None);
    EXPECT_EQ(Decode(Bmp{.width = 256, .height = 10, .pixels = area(256, 10)}.Build()).error, BmpError::TooLarge);
    EXPECT_EQ(Decode(Bmp{.width = 10, .height = 256, .pixels = area(10, 256)}.Build()).error, BmpError::TooLarge);
}

TEST(BmpReader, ReadsBackEveryExportedPicture)
{
    for (const auto [width, height] : std::vector<std::array<int, 2>>{{1, 1}, {2, 3}, {8, 8}, {13, 5}, {255, 255}}) {
        CBitmap picture;
        ASSERT_TRUE(picture.CreateBitmap(width, height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.SetPixel(x, y, (x * 7 + y * 3) % 5 < 2);
        const BmpDecoded decoded = Decode(EncodeBmp(picture));
        ASSERT_EQ(decoded.error, BmpError::None) << width << "x" << height;
        EXPECT_EQ(decoded.picture, picture) << width << "x" << height;
    }
}

}  // namespace
