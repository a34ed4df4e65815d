#pragma once

#include "bitmap.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Small valid picture files of every kind the readers take, built in memory:
// the seeds of the fuzz targets and the starting points of the corruption sweep.
struct SampleFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::optional<CBitmap> picture;  // what it must decode to, when the format fixes it
};

// A w x h test picture with black and white pixels in no regular layout.
CBitmap SamplePicture(int width, int height);

std::vector<SampleFile> SampleOtaFiles();
std::vector<SampleFile> SampleBmpFiles();
