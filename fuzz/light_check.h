#pragma once

#include "bitmap.h"
#include "fuzz_check.h"
#include "luma.h"

#include "byte_source.h"
#include "scale.h"

#include <algorithm>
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
// rows each time, a reason for every refusal, every announced row on success.
// `first` keeps the first reading.
template <typename Read, typename Describe>
auto CheckSteadyReader(std::span<const std::uint8_t> file, Read read, Describe describe, CheckingSink& first)
{
    CheckingSink second;
    MemorySource firstSource(file);
    MemorySource secondSource(file);
    const auto error = read(firstSource, first, kMaxSourceSide);
    FUZZ_CHECK(read(secondSource, second, kMaxSourceSide) == error);
    FUZZ_CHECK(first.SameAs(second));
    FUZZ_CHECK(!describe(error).empty());
    if (error == decltype(error)::None)
        FUZZ_CHECK(first.rows == first.height);
    return error;
}

// The same, and a picture small enough for one bit, written by `encode`,
// reads back as the same picture.
template <typename Read, typename Describe, typename Encode>
void CheckLightReader(std::span<const std::uint8_t> file, Read read, Describe describe, Encode encode)
{
    CheckingSink first;
    const auto error = CheckSteadyReader(file, read, describe, first);
    if (error != decltype(error)::None || !first.picture.HasPicture())
        return;
    const std::vector<std::uint8_t> written = encode(first.picture);
    CheckingSink again;
    MemorySource writtenSource(written);
    FUZZ_CHECK(read(writtenSource, again, CBitmap::kMaxSide) == decltype(error)::None);
    FUZZ_CHECK(again.picture == first.picture);
}

// A reader that may reduce a picture to be fitted (`readFitted` takes the
// box): a file it reads whole it also reads fitted, handing on no less than
// the size the picture fits in the box at (or the whole, when that is
// smaller) and no more than the whole.
template <typename Read, typename ReadFitted, typename Describe>
void CheckReducingReader(std::span<const std::uint8_t> file, Read read, ReadFitted readFitted, Describe describe)
{
    CheckingSink whole;
    const auto error = CheckSteadyReader(file, read, describe, whole);
    if (error != decltype(error)::None)
        return;
    for (const PictureSize box : {PictureSize{84, 48}, PictureSize{1, 1}}) {
        CheckingSink fitted;
        MemorySource source(file);
        FUZZ_CHECK(readFitted(source, fitted, kMaxSourceSide, box) == error);
        const PictureSize fits = FittedSize({whole.width, whole.height}, box);
        const PictureSize least{std::min(fits.width, whole.width), std::min(fits.height, whole.height)};
        FUZZ_CHECK(fitted.width >= least.width && fitted.height >= least.height);
        FUZZ_CHECK(fitted.width <= whole.width && fitted.height <= whole.height);
        FUZZ_CHECK(fitted.rows == fitted.height);
    }
}
