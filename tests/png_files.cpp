/*
 * Makes PNG files in memory and, by a separate route, works out the light a reader must find in
 * them. A spec is built by Png and its chained setters and filled by WithVariedSamples; BuildPng
 * then packs its samples into scanlines for libpng, while ExpectedLight computes pixel values from
 * the same spec without touching the file. Neither checks the samples, which must number width x
 * height x channels and fit the bit depth or the palette.
 */
#include "png_files.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>

int ChannelsOf(int colorType)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
    }
}

PngSpec Png(int colorType, int bitDepth, int width, int height)
{
    PngSpec spec;
    spec.colorType = colorType;
    spec.bitDepth = bitDepth;
    spec.width = width;
    spec.height = height;
    return spec;
}

PngSpec WithVariedSamples(PngSpec spec)
{
    const std::size_t count =
        static_cast<std::size_t>(spec.width) * static_cast<std::size_t>(spec.height) * static_cast<std::size_t>(ChannelsOf(spec.colorType));
    // The palette must be set before this runs, since its size gives the largest index: 16 colours
    // give 15 even at 8 bits, where grey would give 255.
    const std::uint32_t top = spec.colorType == PNG_COLOR_TYPE_PALETTE ? static_cast<std::uint32_t>(spec.palette.size() - 1)
                                                                       : (1u << spec.bitDepth) - 1;
    // The seed depends on depth and colour type alone, so each run gives the same picture. A state
    // of 0 would stay 0 through the shifts below; the small number mixed in cannot cancel the
    // constant.
    std::uint32_t state = 0x9E3779B9u ^ static_cast<std::uint32_t>(spec.bitDepth * 7 + spec.colorType);
    spec.samples.clear();
    for (std::size_t i = 0; i < count; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The extremes often, so transparency and both ends of the range show.
        const std::uint32_t pick = state % 8;
        // The low three bits have chosen the case, so the value comes from the bits above them.
        // The modulus is top + 1 so that top can occur: at 4 bits the result is 0 to 15.
        const std::uint32_t value = pick == 0 ? 0 : pick == 1 ? top : (state >> 3) % (top + 1);
        spec.samples.push_back(static_cast<std::uint16_t>(value));
    }
    return spec;
}

std::vector<std::array<std::uint8_t, 3>> SamplePalette(std::size_t count)
{
    std::vector<std::array<std::uint8_t, 3>> palette;
    for (std::size_t i = 0; i < count; ++i)
        palette.push_back({static_cast<std::uint8_t>(i * 97), static_cast<std::uint8_t>(255 - i * 31), static_cast<std::uint8_t>(i * 13)});
    return palette;
}

std::vector<PngSpec> SamplePngSpecs()
{
    std::vector<PngSpec> kinds;
    const std::pair<int, std::vector<int>> depths[] = {
        {PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}},   {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}},
        {PNG_COLOR_TYPE_RGB, {8, 16}},             {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}},
        {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}},
    };
    for (const auto& [colorType, bitDepths] : depths)
        for (const int bitDepth : bitDepths)
            for (const bool interlaced : {false, true}) {
                // Below 8 bits, 13 pixels do not fill whole bytes: at 1 bit a row takes 2 bytes
                // with 3 bits over, so row padding is covered too.
                PngSpec spec = Png(colorType, bitDepth, 13, 9).Interlaced(interlaced);
                if (colorType == PNG_COLOR_TYPE_PALETTE)
                    spec.Palette(SamplePalette(std::size_t{1} << std::min(bitDepth, 4)));
                kinds.push_back(spec);
            }
    // tRNS: a palette's alpha table shorter than the palette, a grey key and an RGB key.
    kinds.push_back(Png(PNG_COLOR_TYPE_PALETTE, 4, 13, 9).Palette(SamplePalette(16)).PaletteAlpha({0, 128, 255, 1, 254}));
    for (const int bitDepth : {1, 4, 16})
        kinds.push_back(Png(PNG_COLOR_TYPE_GRAY, bitDepth, 13, 9).Transparent({0, 0, 0}));
    for (const int bitDepth : {8, 16}) {
        const std::uint16_t top = bitDepth == 8 ? 255 : 65535;
        kinds.push_back(Png(PNG_COLOR_TYPE_RGB, bitDepth, 13, 9).Interlaced(bitDepth == 16).Transparent({top, 0, top}));
    }
    // Interlaced pictures so small that some of the seven passes are empty.
    for (const auto& [w, h] : {std::pair{1, 1}, {2, 1}, {1, 5}, {3, 2}, {9, 9}})
        kinds.push_back(Png(PNG_COLOR_TYPE_RGB_ALPHA, 8, w, h).Interlaced());
    // Samples are made after the palettes because they depend on the palette's size. The key then
    // overwrites the first pixel, so at least one pixel matches it; grey takes the key's first
    // value alone.
    for (PngSpec& spec : kinds) {
        spec = WithVariedSamples(spec);
        // Some pixels carry the transparent key.
        if (spec.transparent)
            for (std::size_t c = 0; c < static_cast<std::size_t>(ChannelsOf(spec.colorType)); ++c)
                spec.samples[c] = (*spec.transparent)[c];
    }
    return kinds;
}

namespace {

void AppendBytes(png_structp png, png_bytep data, std::size_t length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Nothing is buffered here, but with a null flush function libpng would use its own, which takes
// the io pointer for a FILE*.
void Flush(png_structp) {}

// libpng requires that an error handler does not return; ending the process also spares BuildPng a
// setjmp.
[[noreturn]] void Fail(png_structp, png_const_charp message)
{
    std::fprintf(stderr, "BuildPng: %s\n", message);
    std::abort();
}

// Lays out one row as PNG stores it before filtering: 16-bit samples high byte first, those under
// 8 bits packed from the top bit down. At 2 bits, samples 1, 2, 3, 0 become 01 10 11 00, which is
// 0x6C.
std::vector<std::uint8_t> PackRow(const PngSpec& spec, int y)
{
    const int channels = ChannelsOf(spec.colorType);
    const std::size_t perRow = static_cast<std::size_t>(spec.width * channels);
    const auto first = spec.samples.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * perRow);
    std::vector<std::uint8_t> row;
    unsigned accumulator = 0;
    int filled = 0;
    for (auto it = first; it != first + static_cast<std::ptrdiff_t>(perRow); ++it) {
        if (spec.bitDepth == 16) {
            row.push_back(static_cast<std::uint8_t>(*it >> 8));
            row.push_back(static_cast<std::uint8_t>(*it));
        } else if (spec.bitDepth == 8) {
            row.push_back(static_cast<std::uint8_t>(*it));
        } else {
            accumulator = accumulator << spec.bitDepth | *it;
            filled += spec.bitDepth;
            if (filled == 8) {
                row.push_back(static_cast<std::uint8_t>(accumulator));
                accumulator = 0;
                filled = 0;
            }
        }
    }
    // Moves a part-filled last byte up to the high bits: 13 one-bit samples leave 5, which shift
    // left by 3.
    if (filled != 0)
        row.push_back(static_cast<std::uint8_t>(accumulator << (8 - filled)));
    return row;
}

std::uint32_t Level(std::uint32_t sample, int bitDepth)
{
    // Rounds to the nearest level: 128 gives 65407 / 65535 = 0, and 129 gives 65662 / 65535 = 1.
    if (bitDepth == 16)
        return (sample * 255 + 32767) / 65535;
    // Exact, because 255 is a multiple of 1, 3, 15 and 255: a 2-bit sample of 2 gives 510 / 3 =
    // 170.
    return sample * 255 / ((1u << bitDepth) - 1);
}

std::uint32_t Blend(std::uint32_t channel, std::uint32_t alpha)
{
    // Lays the channel over white; the 127 rounds to nearest. Channel 0 at alpha 128 gives (0 +
    // 32385 + 127) / 255 = 127.
    return (channel * alpha + 255 * (255 - alpha) + 127) / 255;
}

}  // namespace

std::vector<std::uint8_t> BuildPng(const PngSpec& spec)
{
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendBytes, Flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(spec.width), static_cast<png_uint_32>(spec.height), spec.bitDepth,
                 spec.colorType, spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (const auto& c : spec.palette)
        palette.push_back({c[0], c[1], c[2]});
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    // libpng reads gray for a grey picture and the other three for RGB, so filling both serves
    // either type.
    png_color_16 key{};
    if (spec.transparent) {
        key.gray = (*spec.transparent)[0];
        key.red = (*spec.transparent)[0];
        key.green = (*spec.transparent)[1];
        key.blue = (*spec.transparent)[2];
    }
    if (!spec.paletteAlpha.empty() || spec.transparent)
        png_set_tRNS(png, info, spec.paletteAlpha.empty() ? nullptr : spec.paletteAlpha.data(),
                     static_cast<int>(spec.paletteAlpha.size()), spec.transparent ? &key : nullptr);
    // This writes the chunks that precede the pixel data, so the palette and tRNS must be set by
    // now.
    png_write_info(png, info);
    std::vector<std::vector<std::uint8_t>> rows;
    std::vector<png_bytep> pointers;
    for (int y = 0; y < spec.height; ++y)
        rows.push_back(PackRow(spec, y));
    for (auto& row : rows)
        pointers.push_back(row.data());
    // Takes full rows even when interlaced; libpng picks out the pixels of each pass itself.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<Luma> ExpectedLight(const PngSpec& spec)
{
    const int channels = ChannelsOf(spec.colorType);
    std::vector<Luma> light;
    for (std::size_t i = 0; i < spec.samples.size(); i += static_cast<std::size_t>(channels)) {
        const std::uint16_t* s = &spec.samples[i];
        std::uint32_t r = 0, g = 0, b = 0, a = 255;
        if (spec.colorType == PNG_COLOR_TYPE_PALETTE) {
            r = spec.palette[s[0]][0];
            g = spec.palette[s[0]][1];
            b = spec.palette[s[0]][2];
            a = s[0] < spec.paletteAlpha.size() ? spec.paletteAlpha[s[0]] : 255;
        } else if (channels <= 2) {
            // The key is compared with the raw sample, not with its level: at 16 bits many samples
            // share a level, but just one equals the key.
            r = g = b = Level(s[0], spec.bitDepth);
            if (channels == 2)
                a = Level(s[1], spec.bitDepth);
            else if (spec.transparent && (*spec.transparent)[0] == s[0])
                a = 0;
        } else {
            r = Level(s[0], spec.bitDepth);
            g = Level(s[1], spec.bitDepth);
            b = Level(s[2], spec.bitDepth);
            if (channels == 4)
                a = Level(s[3], spec.bitDepth);
            else if (spec.transparent && (*spec.transparent)[0] == s[0] && (*spec.transparent)[1] == s[1] &&
                     (*spec.transparent)[2] == s[2])
                a = 0;
        }
        // The weights add up to 1000, so black gives 0 and opaque white 255000.
        light.push_back(299 * Blend(r, a) + 587 * Blend(g, a) + 114 * Blend(b, a));
    }
    return light;
}
