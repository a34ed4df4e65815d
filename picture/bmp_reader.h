#pragma once

#include "bitmap.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// Reads Windows BMP files into one-bit pictures: a pixel is black when its
// luminance 0.299 R + 0.587 G + 0.114 B is below 128.
enum class BmpError {
    None,
    // Filled in by the decoder: one value per reason a file is refused.
};

struct BmpDecoded {
    CBitmap picture;
    BmpError error = BmpError::None;
};

// The most bytes of a BMP file that a picture of at most 255 x 255 can need;
// readers never read further.
extern const std::size_t kMaxBmpFileSize;

BmpDecoded DecodeBmp(std::span<const std::uint8_t> file);

// Why a file was refused, for people and tests; not shown in the program's boxes.
std::string_view DescribeBmpError(BmpError error);
