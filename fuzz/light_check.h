#pragma once

#include "bitmap.h"
#include "byte_source.h"
#include "checks.h"
#include "light_rows.h"

#include <cstdint>
#include <span>
#include <vector>

// What a reader of light rows must keep for any bytes: the rules of light
// rows, the same verdict and rows each time, a reason for every refusal,
// every announced row on success; and a picture small enough for one bit,
// written by `encode`, reads back as the same picture.
template <typename Read, typename Describe, typename Encode>
void CheckLightReader(std::span<const std::uint8_t> file, Read read, Describe describe, Encode encode)
{
    RecordingSink first;
    RecordingSink second;
    MemorySource firstSource(file);
    MemorySource secondSource(file);
    const auto error = read(firstSource, first, kMaxSourceSide);
    ABORT_UNLESS(read(secondSource, second, kMaxSourceSide) == error);
    ABORT_UNLESS(first.size == second.size && first.light == second.light);
    ABORT_UNLESS(!describe(error).empty());
    if (error != decltype(error)::None)
        return;
    ABORT_UNLESS(first.RowCount() == first.size.height);
    if (first.size.width > CBitmap::kMaxSide || first.size.height > CBitmap::kMaxSide)
        return;
    const CBitmap picture = first.Picture();
    const std::vector<std::uint8_t> written = encode(picture);
    RecordingSink again;
    MemorySource writtenSource(written);
    ABORT_UNLESS(read(writtenSource, again, CBitmap::kMaxSide) == decltype(error)::None);
    ABORT_UNLESS(again.Picture() == picture);
}
