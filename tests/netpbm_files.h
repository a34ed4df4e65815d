#pragma once

#include "luma.h"

#include <cstdint>
#include <string>
#include <vector>

// A netpbm file described by its samples (PBM: 1 for black), so that tests
// can make every kind and maxval and say what light each pixel must give.
struct Netpbm {
    char kind;  // '1' to '6'
    int width;
    int height;
    std::uint32_t maxval;
    std::vector<std::uint32_t> samples;
    std::string header = "";      // between the magic number and the raster; by default the plain form
    std::string separator = " ";  // between plain samples

    int Channels() const { return kind == '3' || kind == '6' ? 3 : 1; }
    bool IsBitmap() const { return kind == '1' || kind == '4'; }
    // The file; in P4 the padding bits are set, which readers must ignore.
    std::vector<std::uint8_t> Build() const;
    // The light each pixel must give: samples scaled to the nearest 8-bit level.
    std::vector<Luma> Light() const;
};

// A `kind` picture with samples that cover 0 to `maxval` in no regular layout.
Netpbm VariedNetpbm(char kind, int width, int height, std::uint32_t maxval);

// Files of every kind, of maxvals from 1 to 65535, and headers spelled every
// way the format allows.
std::vector<Netpbm> SampleNetpbmFiles();
