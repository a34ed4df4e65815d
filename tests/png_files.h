#pragma once

#include "luma.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// A PNG file described by its samples, written by the PNG library's own
// writer, so that tests can make every colour type, bit depth, transparency
// and interlace, and say what light each pixel must give.
struct PngSpec {
    int width = 1;
    int height = 1;
    int colorType = 0;  // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    bool interlaced = false;
    // width x height x channels samples in reading order (palette pictures: indices).
    std::vector<std::uint16_t> samples;
    std::vector<std::array<std::uint8_t, 3>> palette;
    std::vector<std::uint8_t> paletteAlpha;              // tRNS of a palette picture
    std::optional<std::array<std::uint16_t, 3>> transparent;  // tRNS of grey (first value) or RGB

    PngSpec& Interlaced(bool on = true) { interlaced = on; return *this; }
    PngSpec& Samples(std::vector<std::uint16_t> s) { samples = std::move(s); return *this; }
    PngSpec& Palette(std::vector<std::array<std::uint8_t, 3>> p) { palette = std::move(p); return *this; }
    PngSpec& PaletteAlpha(std::vector<std::uint8_t> a) { paletteAlpha = std::move(a); return *this; }
    PngSpec& Transparent(std::array<std::uint16_t, 3> key) { transparent = key; return *this; }
};

PngSpec Png(int colorType, int bitDepth, int width, int height);

int ChannelsOf(int colorType);

// `spec` with samples that cover the range of its depth in no regular layout.
PngSpec WithVariedSamples(PngSpec spec);

std::vector<std::uint8_t> BuildPng(const PngSpec& spec);

// `count` colours for a palette, no two alike.
std::vector<std::array<std::uint8_t, 3>> SamplePalette(std::size_t count);

// Small pictures of every colour type and bit depth, interlaced and not, with
// tRNS of each kind and interlaced pictures so small that passes are empty;
// their samples cover the whole range.
std::vector<PngSpec> SamplePngSpecs();

// The light each pixel must give, by the rule of light rows: samples as
// 8-bit levels, transparency blended over white.
std::vector<Luma> ExpectedLight(const PngSpec& spec);
