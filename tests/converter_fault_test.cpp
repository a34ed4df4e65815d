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

#include <fcntl.h>

#include <cerrno>
#include <filesystem>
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
                                    run.err.starts_with("monoframe-convert: " + output + ": ") ||
                                    run.err.starts_with("monoframe-convert: " + folder.Path() + ": ");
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

// Three pictures into one folder, with --force over a file already there.
struct Batch {
    ScratchFolder folder;
    std::string out = folder / "out";
    std::vector<std::string> arguments{"--force", "-O", out};
    std::vector<std::string> outputs;

    Batch()
    {
        std::filesystem::create_directory(out);
        for (const std::string name : {"a", "b", "c"}) {
            arguments.push_back(folder.Write(name + ".bmp", EncodeBmp(kPicture)));
            outputs.push_back(out + "/" + name + ".ota");
        }
        folder.Write("out/b.ota", {'o', 'l', 'd'});
    }
};

TEST(ConverterFaults, ABatchFlushesItsFolderOnceAfterItsLastFileAndAReplacedFileBeforeItsRename)
{
    Batch batch;
    std::vector<std::string> events;
    std::set<int> folders;
    SystemCalls calls = RealSystemCalls();
    calls.open = [&, real = calls.open](const char* path, int flags, mode_t mode) {
        const int fd = real(path, flags, mode);
        if (fd >= 0 && (flags & O_DIRECTORY) != 0)
            folders.insert(fd);
        return fd;
    };
    calls.close = [&, real = calls.close](int fd) {
        folders.erase(fd);
        return real(fd);
    };
    calls.fsync = [&, real = calls.fsync](int fd) {
        events.push_back(folders.contains(fd) ? "flush folder" : "flush file");
        return real(fd);
    };
    const auto renaming = [&](auto real) {
        return [&events, real](const char* from, const char* to) {
            events.push_back("rename to " + std::filesystem::path(to).filename().string());
            return real(from, to);
        };
    };
    calls.rename = renaming(calls.rename);
    calls.renameNoReplace = renaming(calls.renameNoReplace);
    ConverterRun run{};
    {
        ScopedSystemCalls watching(calls);
        run = Convert(batch.arguments);
    }
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(events, (std::vector<std::string>{"rename to a.ota", "flush file", "rename to b.ota", "rename to c.ota",
                                                "flush folder"}));
    for (const std::string& output : batch.outputs)
        EXPECT_EQ(ReadBytes(output), EncodeOta(kPicture)) << output;

    calls.fsync = [&, real = calls.fsync](int fd) {
        if (!folders.contains(fd))
            return real(fd);
        errno = EIO;
        return -1;
    };
    {
        ScopedSystemCalls failingTheFolder(calls);
        run = Convert(batch.arguments);
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "monoframe-convert: " + batch.out + ": cannot flush the folder to the disk: Input/output error\n");
}

TEST(ConverterFaults, ABatchWithAnyOneSystemCallFailedEndsInWholeFilesAndAStatusThatSaysSo)
{
    int failures = 0;
    bool reachedEveryCall = false;
    for (std::size_t failAt = 0; !reachedEveryCall; ++failAt) {
        SCOPED_TRACE(failAt);
        Batch batch;
        ConverterRun run{};
        {
            SystemCallFaults failing(CallFault{failAt});
            run = Convert(batch.arguments);
            reachedEveryCall = !failing.Reached();
        }
        EXPECT_EQ(run.status, run.err.empty() ? 0 : 1) << run.err;
        const Bytes old{'o', 'l', 'd'};
        std::set<std::string> present;
        for (const std::string& output : batch.outputs) {
            const bool exists = std::filesystem::exists(output);
            const bool whole = exists && ReadBytes(output) == EncodeOta(kPicture);
            if (exists)
                present.insert(std::filesystem::path(output).filename().string());
            if (run.status == 0)
                EXPECT_TRUE(whole) << output;
            else
                EXPECT_TRUE(whole || !exists || ReadBytes(output) == old) << output;
        }
        if (run.status != 0) {
            ++failures;
            EXPECT_TRUE(run.err.ends_with(": Input/output error\n")) << run.err;
        }
        std::set<std::string> entries;
        for (const auto& entry : std::filesystem::directory_iterator(batch.out))
            entries.insert(entry.path().filename().string());
        EXPECT_EQ(entries, present) << "no temporary file is left";
        if (HasFailure())
            return;
    }
    EXPECT_GT(failures, 0);
}

}  // namespace
