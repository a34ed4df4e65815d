#include "light_check.h"
#include "png_reader.h"
#include "png_writer.h"

#include <cstddef>
#include <cstdint>

// Any bytes either give a picture of at most the largest source side, whole
// and the same each time, whose one-bit form written as PNG reads back the
// same; or they are refused with a reason.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CheckLightReader({data, size}, ReadPng, DescribePngError, [](const CBitmap& picture) { return EncodePng(picture); });
    return 0;
}
