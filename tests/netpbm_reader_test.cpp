/*
 * Checks the netpbm reader by feeding it files from memory and recording the size and light it
 * hands to a sink. Generated files state their own expected light, while tables of literal files
 * pin down exact values and the error for each kind of damage. The last test counts allocations to
 * show that an impossible size is turned down before memory is spent on it.
 */
#include "allocation_counter.h"
#include "luma_sink_support.h"
#include "netpbm_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using Bytes = std::vector<std::uint8_t>;

// Takes the string's full length, so zero bytes inside a raster survive.
Bytes AsBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// `maxSide` is the limit given to the reader; the sink has its own, set when it is constructed,
// and the two can differ.
NetpbmError Read(const Bytes& file, RecordingSink& sink, int maxSide = kMaxSourceSide)
{
    MemorySource source(file);
    return ReadNetpbm(source, sink, maxSide);
}

// A netpbm file of `kind` ('1' to '6') with the given samples (PBM: 1 for
// black), its header as `header` spells it.
struct Netpbm {
    char kind;
    int width;
    int height;
    std::uint32_t maxval;
    // Row by row, with the three channels of a colour pixel next to each other.
    std::vector<std::uint32_t> samples;
    std::string header = "";  // between the magic number and the raster; by default the plain form
    std::string separator = " ";  // between plain samples

    int Channels() const { return kind == '3' || kind == '6' ? 3 : 1; }
    bool IsBitmap() const { return kind == '1' || kind == '4'; }

    Bytes Build() const
    {
        std::string text = std::string("P") + kind;
        // A custom header replaces everything after the magic number, size and maxval included, so
        // its numbers must agree with the fields. Bitmaps have no maxval in the default header.
        text += header.empty() ? "\n" + std::to_string(width) + " " + std::to_string(height) +
                                     (IsBitmap() ? "" : " " + std::to_string(maxval)) + "\n"
                               : header;
        Bytes file = AsBytes(text);
        const auto perRow = static_cast<std::size_t>(width * Channels());
        for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
            std::uint8_t bits = 0;
            for (std::size_t i = 0; i < perRow; ++i) {
                const std::uint32_t v = samples[y * perRow + i];
                // Kinds '1' to '3' are plain text: each sample is written in decimal and followed
                // by the separator, the last one too.
                if (kind <= '3') {
                    const Bytes sample = AsBytes(std::to_string(v) + separator);
                    file.insert(file.end(), sample.begin(), sample.end());
                } else if (kind == '4') {
                    // The leftmost pixel goes into the highest bit.
                    bits = static_cast<std::uint8_t>(bits | v << (7 - i % 8));
                    // A byte is finished after eight pixels or at the end of a row, so rows never
                    // share a byte. At width 13 the last pixel has i % 8 = 4, and 0xFF >> 5 sets
                    // the three unused low bits.
                    if (i % 8 == 7 || i + 1 == perRow) {
                        // Padding bits set, which readers must ignore.
                        file.push_back(static_cast<std::uint8_t>(bits | (i % 8 == 7 ? 0 : 0xFF >> (i % 8 + 1))));
                        bits = 0;
                    }
                } else if (maxval > 255) {
                    // Samples above one byte's range are stored high byte first: 1000 becomes 03
                    // E8.
                    file.insert(file.end(), {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
                } else {
                    file.push_back(static_cast<std::uint8_t>(v));
                }
            }
        }
        return file;
    }

    // Light is counted in thousandths of an 8-bit level. The colour weights 299, 587 and 114 add
    // up to 1000, so grey and colour pixels share the range 0 to 255000.
    std::vector<Luma> Light() const
    {
        // Adding half of maxval rounds to the nearest level: with maxval 7, sample 3 gives (765 +
        // 3) / 7 = 109. The largest product, 65535 * 255, fits in 32 bits.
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
};

Netpbm Varied(char kind, int width, int height, std::uint32_t maxval)
{
    Netpbm file{kind, width, height, kind == '1' || kind == '4' ? 1 : maxval, {}};
    // The seed depends on the arguments alone, so a failing file can be made again exactly. It
    // must not be zero, since the shifts below would then yield zeros forever.
    std::uint32_t state = 0x1234567u + static_cast<std::uint32_t>(kind * 31 + width) + maxval;
    const auto count = static_cast<std::size_t>(width * height * file.Channels());
    for (std::size_t i = 0; i < count; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Two of the six outcomes force the extremes 0 and maxval, which random values would
        // seldom hit at maxval 65535. The others spread over the whole range, both ends included.
        const std::uint32_t pick = state % 6;
        file.samples.push_back(pick == 0 ? 0 : pick == 1 ? file.maxval : (state >> 3) % (file.maxval + 1));
    }
    return file;
}

TEST(NetpbmReader, GivesTheLightOfEveryKindAndMaxval)
{
    std::vector<Netpbm> files;
    // These widths give a P4 row of one partly used byte, one full byte, and a full byte followed
    // by a partial one.
    for (const char kind : {'1', '4'})
        for (const int width : {1, 8, 13})
            files.push_back(Varied(kind, width, 5, 1));
    // 255 and 256 lie on either side of the step from one to two bytes per binary sample.
    for (const char kind : {'2', '3', '5', '6'})
        for (const std::uint32_t maxval : {1u, 7u, 255u, 256u, 1000u, 65535u})
            files.push_back(Varied(kind, 11, 4, maxval));
    // Header spelled every way the format allows: comments, tabs, CR LF, a
    // comment right after the last number; plain samples run together.
    Netpbm commented = Varied('5', 3, 2, 255);
    // The line break that ends the last comment is also the end of the header; the raster starts
    // at the very next byte.
    commented.header = "# made by hand\n3\t# width\r\n 2 #height\n255# maxval\n";
    files.push_back(commented);
    Netpbm together = Varied('1', 7, 3, 1);
    together.header = "#c\n7 3\n";
    // Samples can run together here because each bitmap sample is a single digit.
    together.separator = "";
    files.push_back(together);
    Netpbm plainComments = Varied('2', 2, 2, 9);
    plainComments.separator = " # between samples\n";
    files.push_back(plainComments);

    for (const Netpbm& file : files) {
        const std::string name = std::string("P") + file.kind + " " + std::to_string(file.width) + " x " +
                                 std::to_string(file.height) + " maxval " + std::to_string(file.maxval);
        // A new sink for each file, since RecordingSink reports a second Begin as a failure.
        RecordingSink sink;
        ASSERT_EQ(Read(file.Build(), sink), NetpbmError::None) << name;
        EXPECT_EQ(sink.width, file.width) << name;
        EXPECT_EQ(sink.height, file.height) << name;
        EXPECT_EQ(sink.light, file.Light()) << name;
    }
}

TEST(NetpbmReader, OneIsBlackInBitmapsAndLevelsScaleToTheNearest)
{
    // Expected values are written out by hand, independent of Build and Light. 0xA0 starts with
    // the bits 1 0 1, so its pixels are black, white, black. At maxval 65535, sample 128 still
    // rounds to level 0 while 129 reaches level 1. Pure red gives 299 * 255 = 76245.
    const struct {
        std::string file;
        std::vector<Luma> light;
    } cases[] = {
        {"P1 3 1 1 0 1"s, {0, 255000, 0}},
        {"P4 3 1\n\xA0"s, {0, 255000, 0}},
        {"P2 4 1 3 0 1 2 3"s, {0, 85000, 170000, 255000}},
        {"P2 3 1 65535 128 129 32896"s, {0, 1000, 128000}},
        {"P3 2 1 255 255 0 0 0 0 255"s, {76245, 29070}},
        {"P6 1 1 255\n\x10\x20\x30"s, {299 * 16 + 587 * 32 + 114 * 48}},
    };
    for (const auto& c : cases) {
        RecordingSink sink;
        EXPECT_EQ(Read(AsBytes(c.file), sink), NetpbmError::None) << c.file;
        EXPECT_EQ(sink.light, c.light) << c.file;
    }
}

TEST(NetpbmReader, ReadsOnlyTheFirstPictureOfSeveral)
{
    Bytes file = AsBytes("P5 2 1 255\n\x00\xFF"s);
    // Reading on would call Begin again and add a third light value.
    const Bytes second = AsBytes("P5 1 1 255\n\x80"s);
    file.insert(file.end(), second.begin(), second.end());
    RecordingSink sink;
    ASSERT_EQ(Read(file, sink), NetpbmError::None);
    EXPECT_EQ(sink.light, (std::vector<Luma>{0, 255000}));
}

TEST(NetpbmReader, RefusesFilesThatDoNotHoldTogetherWithTheirReason)
{
    // Truncated rasters are one byte or sample short: P4 9 2 needs two bytes per row, four in all,
    // and has three. Numbers too long for an integer must give the same error as ones just over
    // the limit, not pass as a wrapped small value. One case lowers the reader's limit to 255,
    // which a width of 256 exceeds by one.
    const struct {
        std::string file;
        NetpbmError error;
        int maxSide = kMaxSourceSide;
    } cases[] = {
        {""s, NetpbmError::TruncatedHeader},
        {"Q5 1 1 255\n\x00"s, NetpbmError::BadMagic},
        {"P7 1 1 255\n\x00"s, NetpbmError::BadMagic},
        {"P0 1 1 255\n\x00"s, NetpbmError::BadMagic},
        {"P5x 1 1 255\n\x00"s, NetpbmError::BadMagic},
        {"P5"s, NetpbmError::TruncatedHeader},
        {"P5 3"s, NetpbmError::TruncatedHeader},
        {"P5 3 2 # a comment that never ends"s, NetpbmError::TruncatedHeader},
        {"P5 3 2 255"s, NetpbmError::TruncatedHeader},
        {"P5 x 2 255\n"s, NetpbmError::BadHeaderNumber},
        {"P5 3 -2 255\n"s, NetpbmError::BadHeaderNumber},
        {"P5 3 2 25x\n"s, NetpbmError::BadHeaderNumber},
        {"P5 3 2 255.0\n"s, NetpbmError::BadHeaderNumber},
        {"P5 0 2 255\n"s, NetpbmError::ZeroSize},
        {"P4 3 0\n"s, NetpbmError::ZeroSize},
        {"P5 16385 1 255\n"s, NetpbmError::TooLarge},
        {"P6 99999999999999999999999 1 255\n"s, NetpbmError::TooLarge},
        {"P4 256 1\n"s, NetpbmError::TooLarge, 255},
        {"P5 1 1 0\n\x00"s, NetpbmError::BadMaxval},
        {"P5 1 1 65536\n\x00\x00"s, NetpbmError::BadMaxval},
        {"P2 1 1 99999999999999999999\n0"s, NetpbmError::BadMaxval},
        {"P5 3 2 255\n\x01\x02\x03\x04\x05"s, NetpbmError::TruncatedPixels},
        {"P6 1 1 1000\n\x00\x01\x00\x02\x00"s, NetpbmError::TruncatedPixels},
        {"P4 9 2\n\xFF\x80\xFF"s, NetpbmError::TruncatedPixels},
        {"P1 3 2\n0 1 0\n1 1"s, NetpbmError::TruncatedPixels},
        {"P3 1 1 255\n1 2"s, NetpbmError::TruncatedPixels},
        {"P1 3 1\n0 2 0"s, NetpbmError::BadPlainSample},
        {"P2 2 1 15\n1x 2"s, NetpbmError::BadPlainSample},
        {"P2 2 1 15\n-1 2"s, NetpbmError::BadPlainSample},
        {"P2 2 1 15\n15 16"s, NetpbmError::SampleAboveMaxval},
        {"P2 1 1 15\n99999999999999999999999"s, NetpbmError::SampleAboveMaxval},
        {"P5 2 1 100\n\x64\x65"s, NetpbmError::SampleAboveMaxval},
        {"P6 1 1 1000\n\x03\xE8\x03\xE9\x00\x00"s, NetpbmError::SampleAboveMaxval},
    };
    for (const auto& c : cases) {
        RecordingSink sink;
        EXPECT_EQ(Read(AsBytes(c.file), sink, c.maxSide), c.error) << c.file;
        // Each error in the table must also have a text to show.
        EXPECT_FALSE(DescribeNetpbmError(c.error).empty());
    }
}

TEST(NetpbmReader, JudgesALyingSizeBeforeAllocatingAnything)
{
    const Bytes lying = AsBytes("P6 100000 100000 65535\n");
    RecordingSink sink;
    NetpbmError error = NetpbmError::None;
    // The file, sink and error variable are made beforehand and the checks come afterwards, so the
    // count covers just the call to Read.
    EXPECT_EQ(AllocationsDuring([&] { error = Read(lying, sink); }), 0u);
    EXPECT_EQ(error, NetpbmError::TooLarge);
    EXPECT_EQ(sink.beginCalls, 0);

    // Here the size passes the reader's limit but not the sink's, which is 2. A refusal from Begin
    // must come back as TooLarge, with no row delivered.
    RecordingSink refusing(2);
    EXPECT_EQ(Read(AsBytes("P5 3 1 255\n\x00\x00\x00"s), refusing), NetpbmError::TooLarge);
    EXPECT_EQ(refusing.beginCalls, 1);
    EXPECT_EQ(refusing.rows, 0);
}

}  // namespace
