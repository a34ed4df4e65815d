// The converter in-process, with its system calls failed one at a time or a
// file made to appear at the worst moment: every call it makes on the file
// road, its own checks of the output included, goes through the seam.
#include "bmp_writer.h"
#include "bytes.h"
#include "converter.h"
#include "files.h"
#include "ota.h"
#include "pictures.h"
#include "system_call_faults.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

struct ConverterRun {
    int status;
    std::string err;
};

ConverterRun Convert(const std::vector<std::string>& arguments)
{
    testing::internal::CaptureStderr();
    const int status = RunConverter(ParseConvertArguments(arguments));
    return {status, testing::internal::GetCapturedStderr()};
}

const CBitmap kPicture = PatternPicture(72, 14);

TEST(ConverterFaults, AFileThatAppearsBeforeTheRenameIsKeptWithoutForce)
{
    ScratchFolder folder;
    const std::string input = folder.Write("logo.bmp", EncodeBmp(kPicture));
    const std::string output = folder / "logo.ota";
    const Bytes intruder{'m', 'i', 'n', 'e'};
    SystemCalls calls = RealSystemCalls();
    calls.renameNoReplace = [&, real = calls.renameNoReplace](const char* from, const char* to) {
        folder.Write("logo.ota", intruder);
        return real(from, to);
    };
    ConverterRun run{};
    {
        ScopedSystemCalls racing(calls);
        run = Convert({input});
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "monoframe-convert: " + output + ": File exists; use --force to replace it\n");
    EXPECT_EQ(ReadBytes(output), intruder);
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"logo.bmp", "logo.ota"}));
}

TEST(ConverterFaults, FailingAnyOneSystemCallEndsInAWholeFileOrALineThatSaysWhy)
{
    ScratchFolder folder;
    const std::string input = folder.Write("logo.bmp", EncodeBmp(kPicture));
    const std::string output = folder / "logo.ota";
    int failures = 0;
    bool reachedEveryCall = false;
    for (std::size_t failAt = 0; !reachedEveryCall; ++failAt) {
        SCOPED_TRACE(failAt);
        std::filesystem::remove(output);
        ConverterRun run{};
        {
            SystemCallFaults failing(CallFault{failAt});
            run = Convert({input});
            reachedEveryCall = !failing.Reached();
        }
        if (run.status == 0) {
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(ReadBytes(output), EncodeOta(kPicture));
        } else {
            ++failures;
            EXPECT_EQ(run.status, 1);
            const bool namesAFile = run.err.starts_with("monoframe-convert: " + input + ": ") ||
                                    run.err.starts_with("monoframe-convert: " + output + ": ");
            EXPECT_TRUE(namesAFile) << run.err;
            EXPECT_TRUE(run.err.ends_with(": Input/output error\n")) << run.err;
            EXPECT_TRUE(!std::filesystem::exists(output) || ReadBytes(output) == EncodeOta(kPicture));
        }
        const std::set<std::string> entries = folder.Entries();
        EXPECT_TRUE(entries == std::set<std::string>{"logo.bmp"} ||
                    entries == (std::set<std::string>{"logo.bmp", "logo.ota"}))
            << "no temporary file is left";
        if (HasFailure())
            return;
    }
    EXPECT_GT(failures, 0);
}

}  // namespace
