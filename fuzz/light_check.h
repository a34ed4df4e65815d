#pragma once

#include "bitmap.h"
#include "fuzz_check.h"
#include "luma.h"

#include "byte_source.h"

#include <cstdint>
#include <span>
#include <vector>

// Checks what a reader hands on: one Begin with a size within the limit, then
// no more rows than announced, each of the announced width, no light brighter
// than white. Keeps a digest of every row, and the one-bit picture by the
// default rule when it is small enough for one.
class CheckingSink final : public LumaSink {
public:
    bool Begin(int pictureWidth, int pictureHeight) override
    {
        FUZZ_CHECK(!began);
        began = true;
        width = pictureWidth;
        height = pictureHeight;
        FUZZ_CHECK(width >= 1 && width <= kMaxSourceSide && height >= 1 && height <= kMaxSourceSide);
        if (width <= CBitmap::kMaxSide && height <= CBitmap::kMaxSide)
            FUZZ_CHECK(picture.CreateBitmap(width, height));
        return true;
    }

    void Row(std::span<const Luma> row) override
    {
        FUZZ_CHECK(began && rows < height);
        FUZZ_CHECK(row.size() == static_cast<std::size_t>(width));
        for (std::size_t x = 0; x < row.size(); ++x) {
            FUZZ_CHECK(row[x] <= kWhiteLuma);
            digest = digest * 1000003u + row[x];
            if (picture.HasPicture())
                picture.SetPixel(static_cast<int>(x), rows, row[x] < kDefaultThresholdLuma);
        }
        ++rows;
    }

    bool SameAs(const CheckingSink& other) const
    {
        return width == other.width && height == other.height && rows == other.rows && digest == other.digest;
    }

    bool began = false;
    int width = 0;
    int height = 0;
    int rows = 0;
    std::uint64_t digest = 0;
    CBitmap picture;
};

// What a reader of light rows must keep for any bytes: the same verdict and
// rows each time, a reason for every refusal, every announced row on success;
// and a picture small enough for one bit, written by `encode`, reads back as
// the same picture.
template <typename Read, typename Describe, typename Encode>
void CheckLightReader(std::span<const std::uint8_t> file, Read read, Describe describe, Encode encode)
{
    CheckingSink first;
    CheckingSink second;
    MemorySource firstSource(file);
    MemorySource secondSource(file);
    const auto error = read(firstSource, first, kMaxSourceSide);
    FUZZ_CHECK(read(secondSource, second, kMaxSourceSide) == error);
    FUZZ_CHECK(first.SameAs(second));
    FUZZ_CHECK(!describe(error).empty());
    if (error != decltype(error)::None)
        return;
    FUZZ_CHECK(first.rows == first.height);
    if (!first.picture.HasPicture())
        return;
    const std::vector<std::uint8_t> written = encode(first.picture);
    CheckingSink again;
    MemorySource writtenSource(written);
    FUZZ_CHECK(read(writtenSource, again, CBitmap::kMaxSide) == decltype(error)::None);
    FUZZ_CHECK(again.picture == first.picture);
}
