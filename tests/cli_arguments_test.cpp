#include "convert_arguments.h"
#include "converter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Action = ConvertRequest::Action;
using Args = std::vector<std::string>;

struct Accepted {
    Args arguments;
    Action action;
    bool force;
    std::optional<std::string> output;
    Args files;
};

TEST(ConvertArguments, AcceptsWhatGnuToolsAccept)
{
    const std::vector<Accepted> cases = {
        {{"a.bmp"}, Action::Convert, false, std::nullopt, {"a.bmp"}},
        {{"a.bmp", "b.ota"}, Action::Convert, false, std::nullopt, {"a.bmp", "b.ota"}},
        {{"--force", "-o", "out", "a"}, Action::Convert, true, "out", {"a"}},
        {{"a", "--force", "-oout"}, Action::Convert, true, "out", {"a"}},
        {{"--output=out", "a"}, Action::Convert, false, "out", {"a"}},
        {{"--out", "out", "a"}, Action::Convert, false, "out", {"a"}},
        {{"--fo", "--output=", "a"}, Action::Convert, true, "", {"a"}},
        {{"-o", "x", "-o", "-", "-"}, Action::Convert, false, "-", {"-"}},
        {{"-o", "--force", "a"}, Action::Convert, false, "--force", {"a"}},
        {{"--", "--force", "-o", "-"}, Action::Convert, false, std::nullopt, {"--force", "-o", "-"}},
        {{"--info", "a", "b"}, Action::Info, false, std::nullopt, {"a", "b"}},
        {{"a", "--i"}, Action::Info, false, std::nullopt, {"a"}},
        {{"--help", "--bogus"}, Action::Help, false, std::nullopt, {}},
        {{"--h"}, Action::Help, false, std::nullopt, {}},
        {{"a", "--version", "-x"}, Action::Version, false, std::nullopt, {"a"}},
    };
    for (const Accepted& c : cases) {
        const ConvertArguments parsed = ParseConvertArguments(c.arguments);
        const std::string label = testing::PrintToString(c.arguments);
        EXPECT_EQ(parsed.usageError, std::nullopt) << label;
        EXPECT_EQ(parsed.request.action, c.action) << label;
        EXPECT_EQ(parsed.request.force, c.force) << label;
        EXPECT_EQ(parsed.request.output, c.output) << label;
        EXPECT_EQ(parsed.request.files, c.files) << label;
    }
}

TEST(ConvertArguments, RefusesWrongCommandLinesWithTheirReason)
{
    const std::vector<std::pair<Args, std::string>> cases = {
        {{}, "missing file operand"},
        {{"--force"}, "missing file operand"},
        {{"--bogus", "--help"}, "unrecognized option '--bogus'"},
        {{"--=a", "a"}, "unrecognized option '--=a'"},
        {{"-x", "a"}, "invalid option -- 'x'"},
        {{"-fo", "out", "a"}, "invalid option -- 'f'"},
        {{"a", "-o"}, "option requires an argument -- 'o'"},
        {{"a", "--output"}, "option '--output' requires an argument"},
        {{"--help=yes"}, "option '--help' doesn't allow an argument"},
        {{"--forc=1", "a"}, "option '--force' doesn't allow an argument"},
        {{"-o", "x", "a", "b"}, "-o needs exactly one FILE"},
        {{"--info", "-o", "x", "a"}, "--info writes no file; -o and --force do not apply"},
        {{"--info", "--force", "a"}, "--info writes no file; -o and --force do not apply"},
    };
    for (const auto& [arguments, reason] : cases)
        EXPECT_EQ(ParseConvertArguments(arguments).usageError, reason) << testing::PrintToString(arguments);
}

TEST(OutputPathFor, ReplacesOrAddsTheLastExtensionOfTheFileName)
{
    struct Case {
        const char* input;
        PictureFormat format;
        const char* output;
    };
    constexpr PictureFormat ota = PictureFormat::Ota, bmp = PictureFormat::Bmp;
    for (const Case& c : {Case{"pic.bmp", ota, "pic.ota"},
                          Case{"pic.ota", bmp, "pic.bmp"},
                          Case{"pic.BMP", ota, "pic.ota"},
                          Case{"pic.ota", ota, "pic.ota"},
                          Case{"pic", ota, "pic.ota"},
                          Case{"pic.", bmp, "pic.bmp"},
                          Case{"logo.tar.bmp", ota, "logo.tar.ota"},
                          Case{"dir.d/pic", bmp, "dir.d/pic.bmp"},
                          Case{"/a.b/c.d/pic.ota", bmp, "/a.b/c.d/pic.bmp"},
                          Case{".hidden", ota, ".hidden.ota"}})
        EXPECT_EQ(OutputPathFor(c.input, c.format), c.output) << c.input;
}

}  // namespace
