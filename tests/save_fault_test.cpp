// Faults on the save road. Every system call that a save makes is made to fail
// in turn, with each error it can meet, and for real on a full small file
// system. After every fault the old file is byte for byte as before (unless
// the new one had already replaced it whole), no temporary file or descriptor
// remains, and the outcome carries the system's error for the fault.
#include "file_test_support.h"
#include "ota.h"
#include "bmp_writer.h"
#include "sample_files.h"
#include "save_picture.h"
#include "posix/system_calls.h"

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// One injected fault: the call at position `callIndex` of a save fails with
// `error`, or (error 0) a write stores only half of what it was given.
struct Fault {
    std::size_t callIndex;
    int error;
};

// Watches every call of the file layer, and makes the chosen one fail.
class FaultInjector {
public:
    explicit FaultInjector(std::optional<Fault> fault) : m_fault(fault) {}

    SystemCalls Calls()
    {
        const SystemCalls real = RealSystemCalls();
        SystemCalls calls = real;
        calls.open = Watch("open", real.open, -1);
        calls.read = Watch("read", real.read, ssize_t{-1});
        calls.fsync = Watch("fsync", real.fsync, -1);
        // Linux releases the descriptor even when close reports an error.
        calls.close = [this, real](int fd) {
            const int result = real.close(fd);
            if (!Strikes("close"))
                return result;
            errno = m_fault->error;
            return -1;
        };
        calls.flock = Watch("flock", real.flock, -1);
        calls.fstat = Watch("fstat", real.fstat, -1);
        calls.stat = Watch("stat", real.stat, -1);
        calls.lstat = Watch("lstat", real.lstat, -1);
        calls.mkdir = Watch("mkdir", real.mkdir, -1);
        calls.renameNoReplace = Watch("renameNoReplace", real.renameNoReplace, -1);
        calls.link = Watch("link", real.link, -1);
        calls.fchmod = Watch("fchmod", real.fchmod, -1);
        calls.fchown = Watch("fchown", real.fchown, -1);
        calls.readlink = Watch("readlink", real.readlink, ssize_t{-1});
        calls.rename = Watch("rename", real.rename, -1);
        calls.unlink = Watch("unlink", real.unlink, -1);
        calls.getcwd = Watch("getcwd", real.getcwd, static_cast<char*>(nullptr));
        calls.write = [this, real](int fd, const void* bytes, std::size_t count) -> ssize_t {
            if (!Strikes("write"))
                return real.write(fd, bytes, count);
            if (m_fault->error == 0)
                return real.write(fd, bytes, (count + 1) / 2);
            errno = m_fault->error;
            return -1;
        };
        return calls;
    }

    const std::vector<std::string>& Log() const { return m_log; }
    // Whether the rename that puts the new file in place was done before the fault.
    bool RenamedBeforeFault() const { return m_renamedBeforeFault; }


private:
    bool Strikes(const char* call)
    {
        const std::size_t index = m_log.size();
        m_log.emplace_back(call);
        const bool strikes = m_fault && index == m_fault->callIndex;
        if (!m_fault || index < m_fault->callIndex)
            m_renamedBeforeFault = m_renamedBeforeFault || m_log.back() == "rename" || m_log.back() == "renameNoReplace";
        return strikes;
    }

    template <typename Result, typename... Args>
    std::function<Result(Args...)> Watch(const char* call, std::function<Result(Args...)> real, Result failure)
    {
        return [this, call, real, failure](Args... args) -> Result {
            if (!Strikes(call))
                return real(args...);
            errno = m_fault->error;
            return failure;
        };
    }

    std::optional<Fault> m_fault;
    std::vector<std::string> m_log;
    bool m_renamedBeforeFault = false;
};

// The errors each call can meet on a real system; 0 is a short write.
const std::map<std::string, std::vector<int>> kErrorsByCall{
    {"open", {EMFILE, ENOSPC, EACCES, EIO}}, {"write", {ENOSPC, EDQUOT, EIO, EFBIG, 0}},
    {"fsync", {EIO, ENOSPC}},                {"close", {EIO, ENOSPC}},
    {"rename", {EIO, ENOSPC, EXDEV}},        {"flock", {EWOULDBLOCK, ENOLCK}},
    // EINVAL: a file system without the no-replace rename, where a link is made instead.
    {"renameNoReplace", {EEXIST, EIO, ENOSPC, EINVAL}}, {"link", {EEXIST, EIO}},
    {"lstat", {EIO}},                        {"mkdir", {EIO, ENOSPC}},
    {"fstat", {EIO}},                        {"stat", {EIO, EACCES}},
    {"fchmod", {EPERM, EIO}},                {"fchown", {EPERM}},
    {"readlink", {EIO}},                     {"getcwd", {ENOENT}},
};

struct SaveCase {
    const char* name;
    PictureFormat format;
    bool replacesAFile;
};

void PrintTo(const SaveCase& c, std::ostream* os)
{
    *os << c.name;
}

// A new file is saved as the converter saves it without --force: it must not
// replace a file that appears meanwhile.
ReplaceMode Mode(const SaveCase& c)
{
    return c.replacesAFile ? ReplaceMode::ReplaceExisting : ReplaceMode::KeepExisting;
}

class EveryCallOfASave : public testing::TestWithParam<SaveCase> {};

TEST_P(EveryCallOfASave, FailingLeavesTheOldFileAndNoTemporaryFile)
{
    const SaveCase& c = GetParam();
    const ScratchFolder folder;
    const std::string target = folder / ("picture." + std::string(ExtensionOf(c.format)));
    const CBitmap picture = SamplePicture(72, 14);
    const Bytes newBytes = PictureFileBytes(picture, c.format);
    const Bytes oldBytes = {'o', 'l', 'd'};

    const auto prepare = [&] {
        std::filesystem::remove(target);
        if (c.replacesAFile)
            folder.Write(std::filesystem::path(target).filename(), oldBytes);
    };
    prepare();
    FaultInjector watcher(std::nullopt);
    {
        const ScopedSystemCalls scoped(watcher.Calls());
        ASSERT_EQ(SavePicture(picture, target, c.format, Mode(c)), std::nullopt);
    }
    const std::vector<std::string> steps = watcher.Log();
    ASSERT_EQ(ReadAll(target), newBytes);

    int tried = 0;
    for (std::size_t step = 0; step < steps.size(); ++step)
        for (int error : kErrorsByCall.at(steps[step])) {
            if (error == 0 && steps[step] != "write")
                continue;
            SCOPED_TRACE("call " + std::to_string(step) + " (" + steps[step] + ") fails with " +
                         (error ? std::strerror(error) : "a short write"));
            prepare();
            FaultInjector injector(Fault{step, error});
            const std::size_t descriptors = OpenDescriptorCount();
            std::optional<Failure> failure;
            {
                const ScopedSystemCalls scoped(injector.Calls());
                failure = SavePicture(picture, target, c.format, Mode(c));
            }
            EXPECT_EQ(OpenDescriptorCount(), descriptors) << "every descriptor is closed";
            EXPECT_EQ(folder.Entries().size(), c.replacesAFile || !failure || injector.RenamedBeforeFault() ? 1u : 0u)
                << "only the target may be in the folder";
            if (!failure || injector.RenamedBeforeFault()) {
                EXPECT_EQ(ReadAll(target), newBytes) << "the new file is complete";
            } else if (c.replacesAFile) {
                EXPECT_EQ(ReadAll(target), oldBytes) << "the old file is kept";
            }
            if (failure) {
                EXPECT_TRUE(failure->stage == Failure::Stage::Creating || failure->stage == Failure::Stage::Writing);
                if (failure->stage == Failure::Stage::Creating) {
                    EXPECT_EQ(ReadAll(target), c.replacesAFile ? oldBytes : Bytes()) << "creating touched nothing";
                }
                ASSERT_TRUE(failure->systemError);
                EXPECT_EQ(failure->systemError->number, error) << "the system's own error is told";
            }
            if (error == 0 || steps[step] == "fchown") {
                EXPECT_EQ(failure, std::nullopt) << "a short write or a failed change of owner is no failure";
            }
            if (steps[step] == "write" && error != 0) {
                EXPECT_NE(failure, std::nullopt) << "a failed write is never a success";
            }
            if (testing::Test::HasFailure())
                return;
            ++tried;
        }
    std::string calls;
    for (const std::string& step : steps)
        calls += " " + step;
    std::printf("save faults (%s): %d faults over the %zu calls of a save (%s), every one survived\n", c.name, tried,
                steps.size(), calls.c_str() + 1);
}

INSTANTIATE_TEST_SUITE_P(Roads, EveryCallOfASave,
                         testing::Values(SaveCase{"OtaOverAFile", PictureFormat::Ota, true},
                                         SaveCase{"BmpOverAFile", PictureFormat::Bmp, true},
                                         SaveCase{"OtaAsANewFile", PictureFormat::Ota, false},
                                         SaveCase{"BmpAsANewFile", PictureFormat::Bmp, false}),
                         [](const auto& param) { return std::string(param.param.name); });

// A small file system that fills up for real.
class FullFileSystem : public testing::Test {
protected:
    void SetUp() override
    {
        if (mount("tmpfs", m_folder.Path().c_str(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno) << "); needs root";
        m_mounted = true;
    }
    void TearDown() override
    {
        if (m_mounted)
            umount2(m_folder.Path().c_str(), MNT_DETACH);
    }

    ScratchFolder m_folder;
    bool m_mounted = false;
};

TEST_F(FullFileSystem, ASaveThatDoesNotFitKeepsTheOldFile)
{
    const std::string target = m_folder / "picture.ota";
    const Bytes oldBytes = EncodeOta(SamplePicture(13, 7));
    const CBitmap large = SamplePicture(255, 255);
    int tried = 0, refused = 0;
    // Fill the rest of the file system to many levels, so the save runs out
    // of room at different points; each save either fits or keeps the old file.
    for (std::size_t filler = 0; filler <= 64 * 1024; filler += 2048) {
        SCOPED_TRACE("filler of " + std::to_string(filler) + " bytes");
        std::filesystem::remove(m_folder / "filler");
        m_folder.Write("picture.ota", oldBytes);
        m_folder.Write("filler", Bytes(filler, 0xAA));
        for (const PictureFormat format : {PictureFormat::Ota, PictureFormat::Bmp}) {
            const Bytes newBytes = PictureFileBytes(large, format);
            const std::optional<Failure> failure = SavePicture(large, target, format, ReplaceMode::ReplaceExisting);
            if (failure) {
                EXPECT_EQ(*failure, (Failure{Failure::Stage::Writing, {}, FileError{FileOperation::Writing, target, ENOSPC}}));
                EXPECT_EQ(ReadAll(target), oldBytes);
                ++refused;
            } else {
                EXPECT_EQ(ReadAll(target), newBytes);
                m_folder.Write("picture.ota", oldBytes);
            }
            EXPECT_EQ(m_folder.Entries(), (std::set<std::string>{"filler", "picture.ota"}));
            ++tried;
        }
        if (HasFailure())
            return;
    }
    EXPECT_GT(refused, 0) << "the file system never filled up";
    std::printf("full file system: %d saves tried, %d refused for want of room, old file kept each time\n", tried,
                refused);
}

}  // namespace
