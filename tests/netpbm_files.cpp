/*
 * Turns a description of a netpbm picture into the bytes of its file and, separately, into the
 * light a reader must report for it. Both results come from the same samples, so a test can feed
 * one to a reader and compare with the other. The samples are pseudo-random but repeatable, and a
 * fixed list of such pictures covers the kinds, the sample widths and unusual spellings of the
 * header.
 */
#include "netpbm_files.h"

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

}  // namespace

// Writes magic number, header and raster. The samples must number at least width * height *
// Channels(), as they are read without a check. A custom header replaces all the text after the
// magic number, so it has to state the same size and maxval as the fields.
std::vector<std::uint8_t> Netpbm::Build() const
{
    std::string text = std::string("P") + kind;
    text += header.empty() ? "\n" + std::to_string(width) + " " + std::to_string(height) +
                                 (IsBitmap() ? "" : " " + std::to_string(maxval)) + "\n"
                           : header;
    std::vector<std::uint8_t> file = Bytes(text);
    const auto perRow = static_cast<std::size_t>(width * Channels());
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        std::uint8_t bits = 0;
        for (std::size_t i = 0; i < perRow; ++i) {
            const std::uint32_t v = samples[y * perRow + i];
            if (kind <= '3') {
                const std::vector<std::uint8_t> sample = Bytes(std::to_string(v) + separator);
                file.insert(file.end(), sample.begin(), sample.end());
            } else if (kind == '4') {
                // The first pixel of a byte goes into its highest bit.
                bits = static_cast<std::uint8_t>(bits | v << (7 - i % 8));
                if (i % 8 == 7 || i + 1 == perRow) {
                    // A row ends on a whole byte, and the unused low bits are set. With width 13
                    // the last sample has i % 8 == 4, so 0xFF >> 5 = 0x07 fills the three bits
                    // left over.
                    file.push_back(static_cast<std::uint8_t>(bits | (i % 8 == 7 ? 0 : 0xFF >> (i % 8 + 1))));
                    bits = 0;
                }
            } else if (maxval > 255) {
                // Samples of two bytes have the high byte first: 1000 is written as 03 E8.
                file.insert(file.end(), {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
            } else {
                file.push_back(static_cast<std::uint8_t>(v));
            }
        }
    }
    return file;
}

std::vector<Luma> Netpbm::Light() const
{
    // Adding half of maxval rounds to the nearest level. With maxval 65535, 128 gives 65407 /
    // 65535 = 0 and 129 gives 65662 / 65535 = 1. The largest product, 65535 * 255, fits in 32
    // bits.
    const auto level = [&](std::uint32_t v) { return (v * 255 + maxval / 2) / maxval; };
    std::vector<Luma> light;
    for (std::size_t i = 0; i < samples.size(); i += static_cast<std::size_t>(Channels())) {
        if (IsBitmap())
            light.push_back(samples[i] == 1 ? 0 : 255000);
        else if (Channels() == 1)
            light.push_back(1000 * level(samples[i]));
        else
            light.push_back(299 * level(samples[i]) + 587 * level(samples[i + 1]) + 114 * level(samples[i + 2]));
    }
    return light;
}

Netpbm VariedNetpbm(char kind, int width, int height, std::uint32_t maxval)
{
    Netpbm file{kind, width, height, kind == '1' || kind == '4' ? 1 : maxval, {}};
    // The same arguments give the same samples in each run. The shifts below would keep a state of
    // zero at zero for ever, so the seed must not be zero.
    std::uint32_t state = 0x1234567u + static_cast<std::uint32_t>(kind * 31 + width) + maxval;
    const auto count = static_cast<std::size_t>(width * height * file.Channels());
    for (std::size_t i = 0; i < count; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const std::uint32_t pick = state % 6;
        // About a third of the samples are forced to 0 or maxval, so that both ends of the range
        // turn up even in small pictures.
        file.samples.push_back(pick == 0 ? 0 : pick == 1 ? file.maxval : (state >> 3) % (file.maxval + 1));
    }
    return file;
}

std::vector<Netpbm> SampleNetpbmFiles()
{
    std::vector<Netpbm> files;
    // The widths give P4 rows of one padded byte, one full byte, and a full byte followed by a
    // padded one.
    for (const char kind : {'1', '4'})
        for (const int width : {1, 8, 13})
            files.push_back(VariedNetpbm(kind, width, 5, 1));
    // 255 and 256 lie on either side of the step from one byte to two bytes per sample.
    for (const char kind : {'2', '3', '5', '6'})
        for (const std::uint32_t maxval : {1u, 7u, 255u, 256u, 1000u, 65535u})
            files.push_back(VariedNetpbm(kind, 11, 4, maxval));
    // Header spelled every way the format allows: comments, tabs, CR LF, a
    // comment right after the last number; plain samples run together.
    Netpbm commented = VariedNetpbm('5', 3, 2, 255);
    commented.header = "# made by hand\n3\t# width\r\n 2 #height\n255# maxval\n";
    files.push_back(commented);
    Netpbm together = VariedNetpbm('1', 7, 3, 1);
    together.header = "#c\n7 3\n";
    together.separator = "";
    files.push_back(together);
    Netpbm plainComments = VariedNetpbm('2', 2, 2, 9);
    plainComments.separator = " # between samples\n";
    files.push_back(plainComments);
    return files;
}
