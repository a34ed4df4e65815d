#include "tone_arguments.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

TEST(ToneArguments, TakeOnlyTheValuesEachOptionAllows)
{
    struct Box {
        std::string_view text;
        std::optional<PictureSize> box;
    };
    for (const Box& c : {Box{"84x48", PictureSize{84, 48}}, Box{"72X14", PictureSize{72, 14}},
                         Box{"1x255", PictureSize{1, 255}}, Box{"096x065", PictureSize{96, 65}},
                         Box{"256x10", std::nullopt}, Box{"0x10", std::nullopt}, Box{"84x", std::nullopt},
                         Box{"x48", std::nullopt}, Box{"84", std::nullopt}, Box{"84x48x2", std::nullopt},
                         Box{" 84x48", std::nullopt}, Box{"+84x48", std::nullopt}, Box{"84*48", std::nullopt},
                         Box{"0084x48", std::nullopt}})
        EXPECT_EQ(ParseFitBox(c.text), c.box) << c.text;

    struct Level {
        std::string_view text;
        std::optional<Luma> threshold;
    };
    for (const Level& c : {Level{"0", 0u}, Level{"128", 128000u}, Level{"255", 255000u}, Level{"256", std::nullopt},
                           Level{"-1", std::nullopt}, Level{"", std::nullopt}, Level{"12.5", std::nullopt},
                           Level{"1000", std::nullopt}})
        EXPECT_EQ(ParseThreshold(c.text), c.threshold) << c.text;

    struct Kind {
        std::string_view text;
        std::optional<Dither> dither;
    };
    for (const Kind& c : {Kind{"floyd-steinberg", Dither::FloydSteinberg}, Kind{"f", Dither::FloydSteinberg},
                          Kind{"atkinson", Dither::Atkinson}, Kind{"at", Dither::Atkinson},
                          Kind{"", std::nullopt}, Kind{"Atkinson", std::nullopt},
                          Kind{"floyd-steinberg2", std::nullopt}, Kind{"ordered", std::nullopt}})
        EXPECT_EQ(ParseDither(c.text), c.dither) << c.text;
}

}  // namespace
