/*
 * Runs the picture loader on real files, pipes and injected system call failures, and checks the
 * whole outcome: picture and kind on success, exact message and box style on refusal. The path
 * tests put their input in a ScratchFolder and call LoadPicture; the descriptor tests hand an open
 * input and a display name to LoadPictureFromDescriptor. Failures and read counts come from
 * replacing the SystemCalls table through a scoped object, so the load must run while that object
 * lives. Descriptor counts and lock probes around a load show what it left behind. The final test
 * checks the CFileException texts and error mapping that such messages rest on.
 */
#include "bmp_reader.h"
#include "bmp_writer.h"
#include "file.h"
#include "file_test_support.h"
#include "open_picture.h"
#include "ota.h"
#include "system_calls.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <set>

namespace {

// Works on its own copy of the file and returns it, lowest byte first: 256 becomes 0, 1, 0, 0. The
// index is not checked, so `at` + 4 must not exceed the file's size.
Bytes WithLe32(Bytes file, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    return file;
}

// A file and what opening it must give: the picture and its kind, or the
// message (with "%s" for the path as given) and the box style.
struct OpenCase {
    const char* name;
    const char* fileName;
    Bytes contents;
    // Decides which half of the test runs: a value means the load must succeed, and nullopt means
    // it must be refused with `message` and `style`.
    std::optional<CBitmap> picture;
    // Compared only when `picture` is set.
    bool fromBmp = false;
    std::string message;
    BoxStyle style = BoxStyle::Plain;
};

// GoogleTest finds this overload through the argument's namespace, so a failing case is shown by
// its name and not as a dump of its bytes.
void PrintTo(const OpenCase& c, std::ostream* out)
{
    *out << c.name;
}

OpenCase Opens(const char* name, const char* fileName, Bytes contents, const CBitmap& picture, bool fromBmp)
{
    return {name, fileName, std::move(contents), picture, fromBmp, "", BoxStyle::Plain};
}

// The missing picture is what marks the case as a refusal. The message keeps its "%s", because the
// scratch path is known only once the test runs.
OpenCase Refused(const char* name, const char* fileName, Bytes contents, std::string_view message,
                 BoxStyle style = BoxStyle::Plain)
{
    return {name, fileName, std::move(contents), std::nullopt, false, std::string(message), style};
}

class OpenFiles : public testing::TestWithParam<OpenCase> {};

TEST_P(OpenFiles, GiveThePictureOrTheExactMessageAndCloseTheFile)
{
    const OpenCase& c = GetParam();
    ScratchFolder folder;
    const std::string path = folder.Write(c.fileName, c.contents);
    // Counted after the input file is written, so that the load is the only thing between the two
    // counts.
    const std::size_t descriptorsBefore = OpenDescriptorCount();

    const LoadOutcome outcome = LoadPicture(path);

    EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);
    if (c.picture) {
        // The streamed text is evaluated only when the assertion fails, which is when `failure`
        // holds a value to read.
        ASSERT_TRUE(outcome.Succeeded()) << outcome.failure->message;
        EXPECT_EQ(outcome.picture, *c.picture);
        EXPECT_EQ(outcome.loadedFromBmp, c.fromBmp);
    } else {
        // Must stop the test here, since the next check dereferences `failure`.
        ASSERT_FALSE(outcome.Succeeded());
        EXPECT_EQ(*outcome.failure, (Failure{FormatWithPath(c.message, path), c.style}));
        EXPECT_FALSE(outcome.picture.HasPicture());
    }
}

// Sets no pixel after CreateBitmap, so the result is what a new bitmap starts as. The case with a
// header but no pixel bytes must load as exactly this.
CBitmap WhitePicture(int width, int height)
{
    CBitmap picture;
    picture.CreateBitmap(width, height);
    return picture;
}

// A width of 13 is no multiple of 8, so a row of one-bit pixels ends inside a byte and mistakes in
// handling the leftover bits can show.
const CBitmap kPicture = PatternPicture(13, 7);

// The names and contents are crossed on purpose: a BMP called logo.ota must still load as a BMP,
// and zero-led bytes called logo.bmp must fail as a damaged file, not as an unknown format. The
// short arrays hold a zero, the width, the height and the bits per pixel. The two oversized cases
// patch the BMP header's width at offset 18 or height at offset 22 from 255 to 256, the first
// value over the limit.
INSTANTIATE_TEST_SUITE_P(
    Detection, OpenFiles,
    testing::Values(
        Opens("Ota", "logo.ota", EncodeOta(kPicture), kPicture, false),
        Opens("OtaWithoutPixelsIsWhite", "blank.ota", {0, 8, 1, 1}, WhitePicture(8, 1), false),
        Opens("Bmp", "logo.bmp", EncodeBmp(kPicture), kPicture, true),
        Opens("BmpNamedOtaIsBmp", "logo.ota", EncodeBmp(kPicture), kPicture, true),
        Opens("NameWithoutExtension", "logo", EncodeOta(kPicture), kPicture, false),
        Refused("ZeroWidthNamedBmp", "logo.bmp", {0, 0, 1, 1, 0xFF}, messages::kErrorReadingFile),
        Refused("OtaHeaderCutShort", "logo.ota", {0, 8}, messages::kErrorReadingFile),
        Refused("OtaTwoBitsPerPixel", "logo.ota", {0, 8, 1, 2, 0xFF}, messages::kErrorReadingFile),
        Refused("EmptyFile", "empty.bmp", {}, messages::kUnrecognizedFormat),
        Refused("TextFile", "notes.txt", {'h', 'e', 'l', 'l', 'o', '\n'}, messages::kUnrecognizedFormat),
        Refused("PngFile", "logo.png",
                {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 8, 0, 0, 0, 8, 1, 0, 0, 0, 0},
                messages::kUnrecognizedFormat),
        Refused("BmpWiderThan255", "wide.bmp", WithLe32(EncodeBmp(PatternPicture(255, 10)), 18, 256),
                messages::kDimensionTooLarge, BoxStyle::Error),
        Refused("BmpHigherThan255", "high.bmp", WithLe32(EncodeBmp(PatternPicture(10, 255)), 22, 256),
                messages::kDimensionTooLarge, BoxStyle::Error)),
    [](const auto& param) { return std::string(param.param.name); });

TEST(OpenFile, RefusesWhatCannotBeOpened)
{
    ScratchFolder folder;
    const std::string file = folder.Write("file.ota", EncodeOta(kPicture));
    // On Linux a read-only open() of a directory succeeds, so the refusal cannot come from that
    // call alone.
    std::filesystem::create_directory(folder / "folder.ota");
    for (const std::string& path : {folder / "missing.ota", folder / "folder.ota", file + "/inside.ota",
                                    std::string()}) {
        const LoadOutcome outcome = LoadPicture(path);
        ASSERT_FALSE(outcome.Succeeded()) << path;
        // The empty path gets the same sentence with nothing in the gap: "Cannot open file ."
        EXPECT_EQ(*outcome.failure, (Failure{"Cannot open file " + path + ".", BoxStyle::Plain}));
    }
}

TEST(OpenFile, RefusesAFileThatAnotherHolderHasLocked)
{
    ScratchFolder folder;
    const std::string path = folder.Write("locked.ota", EncodeOta(kPicture));
    // An flock lock belongs to the open file description, not to the process, so this separate
    // open conflicts with the loader's even though both are in one process.
    const int holder = open(path.c_str(), O_RDONLY);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);

    const LoadOutcome locked = LoadPicture(path);
    ASSERT_FALSE(locked.Succeeded());
    EXPECT_EQ(*locked.failure, (Failure{"Cannot open file " + path + ".", BoxStyle::Plain}));

    // Closing the only descriptor of that description drops its lock, and the same path must then
    // load.
    close(holder);
    EXPECT_TRUE(LoadPicture(path).Succeeded());
    // Our own lock is gone once the picture is read.
    const int after = open(path.c_str(), O_RDONLY);
    // An exclusive request fails while a shared or an exclusive lock is held elsewhere, so success
    // rules out both kinds.
    EXPECT_EQ(flock(after, LOCK_EX | LOCK_NB), 0);
    close(after);
}

// A file whose full path has exactly `length` characters, most of them
// two-byte ones, so that bytes and characters differ.
std::string FileWithFullPathLength(const ScratchFolder& folder, std::size_t length)
{
    // At 200 bytes the name stays within the usual limit of 255 bytes for one name, while still
    // making the byte count exceed the character count by 100.
    const std::size_t nameLength = 100;  // of 'é', 200 bytes
    // The 2 stands for the slashes on either side of the subfolder. With a folder path of 30
    // characters and a length of 259, the subfolder gets 259 - 30 - 2 - 100 = 127 letters, and 30
    // + 1 + 127 + 1 + 100 is 259 again. The subtraction is unsigned, so the folder path must be
    // short enough to leave a positive rest; it must also be ASCII, as size() counts bytes.
    const std::size_t subfolderLength = length - folder.Path().size() - 2 - nameLength;
    const std::string subfolder = folder / std::string(subfolderLength, 'd');
    std::filesystem::create_directory(subfolder);
    std::string name;
    for (std::size_t i = 0; i < nameLength; ++i)
        name += "\xC3\xA9";
    const std::string path = subfolder + "/" + name;
    std::filesystem::copy_file(folder.Write("source.ota", EncodeOta(kPicture)), path);
    return path;
}

// The 259-character path takes 359 bytes, so a limit counted in bytes would wrongly refuse it. The
// relative cases pass a name of only 100 characters, so the one refused at 260 shows that the full
// form is what gets measured.
TEST(OpenFile, RefusesPathsOf260CharactersOrMoreAlsoInFullForm)
{
    struct Case {
        std::size_t fullLength;
        bool relative;
        bool opens;
    };
    for (const Case c : {Case{259, false, true}, Case{260, false, false}, Case{259, true, true},
                         Case{260, true, false}}) {
        ScratchFolder folder;
        const std::string full = FileWithFullPathLength(folder, c.fullLength);
        const std::size_t slash = full.rfind('/');
        // For a relative case the file's own subfolder becomes current, so that the bare name
        // finds it; "." leaves the current folder as it is. Being declared after `folder`, this
        // object is destroyed before it.
        ScopedCurrentFolder inFolder(c.relative ? full.substr(0, slash) : ".");
        const std::string path = c.relative ? full.substr(slash + 1) : full;

        const LoadOutcome outcome = LoadPicture(path);

        SCOPED_TRACE(testing::Message() << c.fullLength << (c.relative ? " relative" : " absolute"));
        if (c.opens) {
            EXPECT_TRUE(outcome.Succeeded());
        } else {
            ASSERT_FALSE(outcome.Succeeded());
            EXPECT_EQ(*outcome.failure, (Failure{"Cannot open file " + path + ".", BoxStyle::Plain}));
        }
    }
}

// Lets `readsBeforeFailing` reads through, then fails every read with `error`.
SystemCalls FailingReads(int readsBeforeFailing, int error)
{
    SystemCalls calls = RealSystemCalls();
    // The count lives in the lambda, hence `mutable`, and drops on each call. Starting from 1, the
    // first read sees 1 and goes through, the second sees 0 and fails, and later ones see negative
    // values and fail too.
    calls.read = [readsBeforeFailing, error](int fd, void* buffer, std::size_t count) mutable -> ssize_t {
        if (readsBeforeFailing-- > 0)
            return read(fd, buffer, count);
        errno = error;
        return -1;
    };
    return calls;
}

TEST(OpenFile, ReportsAReadErrorWithTheCauseAndTheFullPath)
{
    ScratchFolder folder;
    const std::string ota = folder.Write("logo.ota", EncodeOta(kPicture));
    const std::string bmp = folder.Write("logo.bmp", EncodeBmp(kPicture));
    ScopedCurrentFolder inFolder(folder.Path());
    struct Case {
        std::string path;
        int readsBeforeFailing;
        int error;
        std::string message;
    };
    // The counts place the error at the first, second or third read, so failures after a good
    // start are covered as well. Whatever form the path was given in, the message must hold the
    // full one. EINVAL stands for an error without wording of its own.
    for (const Case& c : {Case{ota, 0, EIO, "A hardware error occurred while accessing " + ota + "."},
                          Case{"./logo.ota", 1, EIO, "A hardware error occurred while accessing " + ota + "."},
                          Case{"logo.ota", 2, EIO, "A hardware error occurred while accessing " + ota + "."},
                          Case{"logo.bmp", 1, ENOSPC, "Disk full while accessing " + bmp + "."},
                          Case{bmp, 1, EINVAL, "An unexpected error occurred while accessing " + bmp + "."}}) {
        const std::size_t descriptorsBefore = OpenDescriptorCount();
        // Declared outside the block so that it outlives the failing calls, and the checks run
        // after those are gone.
        LoadOutcome outcome;
        {
            ScopedSystemCalls failing(FailingReads(c.readsBeforeFailing, c.error));
            outcome = LoadPicture(c.path);
        }
        EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);
        ASSERT_FALSE(outcome.Succeeded()) << c.path;
        EXPECT_EQ(*outcome.failure, (Failure{c.message, BoxStyle::Error})) << c.readsBeforeFailing;
        EXPECT_FALSE(outcome.picture.HasPicture());
    }
}

// Tries each position in turn until one lies beyond the last call of a load. If a load made five
// calls, positions 0 to 4 would each have to make it fail, and position 5 would go unreached, have
// to succeed and end the loop.
TEST(OpenFile, FailingAnyOneSystemCallLeavesNoDescriptorNorLock)
{
    ScratchFolder folder;
    for (const Bytes& contents : {EncodeOta(kPicture), EncodeBmp(kPicture)}) {
        const std::string path = folder.Write("picture", contents);
        bool reachedEveryCall = false;
        for (int failAt = 0; !reachedEveryCall; ++failAt) {
            const std::size_t descriptorsBefore = OpenDescriptorCount();
            LoadOutcome outcome;
            {
                FailOneCall failing(failAt);
                outcome = LoadPicture(path);
                // Has to be asked before the block ends, while `failing` still exists.
                reachedEveryCall = !failing.Reached();
            }
            SCOPED_TRACE(failAt);
            EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);
            EXPECT_EQ(outcome.Succeeded(), reachedEveryCall);
            if (outcome.Succeeded()) {
                EXPECT_EQ(outcome.picture, kPicture);
            }
            const int other = open(path.c_str(), O_RDONLY);
            // The probe opens the file afresh, so a lock left by the load would make this request
            // fail at once instead of waiting.
            EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
            close(other);
        }
    }
}

// Counts every byte that the file layer reads.
class ReadCounter {
public:
    // The table is built by a lambda called on the spot, because m_scope needs it at construction.
    // The replacement read keeps `this`, so a counter must stay at its address while it is
    // installed.
    ReadCounter()
        : m_scope([this] {
              SystemCalls calls = RealSystemCalls();
              calls.read = [this](int fd, void* buffer, std::size_t count) {
                  const ssize_t n = read(fd, buffer, count);
                  // End of input (0) and errors (-1) add nothing; cast without the test, -1 would
                  // become a huge count.
                  m_total += n > 0 ? static_cast<std::size_t>(n) : 0;
                  return n;
              };
              return calls;
          }())
    {
    }
    std::size_t Total() const { return m_total; }

private:
    // Must stay declared before m_scope: it is then set before the replacement read can run, and
    // destroyed after the scope that refers to it.
    std::size_t m_total = 0;
    ScopedSystemCalls m_scope;
};

// A pipe fed by a child process that writes `head` and then ones for ever.
class EndlessPipe {
public:
    explicit EndlessPipe(const Bytes& head)
    {
        int ends[2];
        EXPECT_EQ(pipe(ends), 0);
        m_child = fork();
        if (m_child == 0) {
            // Without this the child would itself count as a reader, and its writes would block on
            // a full pipe instead of failing once the parent closes its end.
            close(ends[0]);
            const Bytes ones(4096, 1);
            bool open = write(ends[1], head.data(), head.size()) == static_cast<ssize_t>(head.size());
            while (open)
                open = write(ends[1], ones.data(), ones.size()) > 0;
            // Leaves without running exit handlers or flushing the stdio buffers copied from the
            // test process, which would otherwise print their contents twice.
            _exit(0);
        }
        // Leaves the child as the only writer.
        close(ends[1]);
        m_readEnd = ends[0];
    }
    ~EndlessPipe()
    {
        close(m_readEnd);
        // The child may be blocked writing to a full pipe, so it is killed rather than awaited;
        // waitpid then collects it so that no zombie stays behind.
        kill(m_child, SIGKILL);
        waitpid(m_child, nullptr, 0);
    }
    int ReadEnd() const { return m_readEnd; }

private:
    pid_t m_child = -1;
    int m_readEnd = -1;
};

// The input never ends, so a loader that read until end of file would hang here. The totals are
// compared for equality, which means reading a single byte too many fails as well.
TEST(OpenFile, ReadsNoMoreThanThePictureCanNeed)
{
    {
        EndlessPipe input({0, 255, 255, 1});
        ReadCounter counter;
        const LoadOutcome outcome = LoadPictureFromDescriptor(input.ReadEnd(), "-");
        ASSERT_TRUE(outcome.Succeeded());
        EXPECT_EQ(outcome.picture.Width(), 255);
        EXPECT_EQ(counter.Total(), kMaxOtaFileSize);
    }
    {
        // The header announces 3 by 2 pixels, so the reader must stop at the size of that picture
        // and not at the largest one allowed.
        EndlessPipe input({0, 3, 2, 1});
        ReadCounter counter;
        EXPECT_TRUE(LoadPictureFromDescriptor(input.ReadEnd(), "-").Succeeded());
        EXPECT_EQ(counter.Total(), OtaSize(3, 2));
    }
    {
        EndlessPipe input({'B', 'M'});
        ReadCounter counter;
        // The outcome is ignored, as ones after the signature are no meaningful BMP; only the cap
        // on the bytes read matters.
        LoadPictureFromDescriptor(input.ReadEnd(), "-");
        EXPECT_EQ(counter.Total(), kMaxBmpFileSize);
    }
    {
        // An endless file whose width byte is 0: the header is all that is read.
        ReadCounter counter;
        // The leading zero byte sends the input down the OTA road, so the message is that of a
        // damaged file and not of an unrecognized format.
        const LoadOutcome outcome = LoadPicture("/dev/zero");
        ASSERT_FALSE(outcome.Succeeded());
        EXPECT_EQ(outcome.failure->message, "Error reading file /dev/zero.");
        EXPECT_EQ(counter.Total(), kOtaHeaderSize);
    }
}

TEST(OpenDescriptor, DetectsTheKindAndNamesTheInputInMessages)
{
    ScratchFolder folder;
    struct Case {
        Bytes contents;
        // Empty when the input must be refused; only then is `message` compared.
        std::optional<bool> fromBmp;
        std::string message;
    };
    for (const Case& c : {Case{EncodeOta(kPicture), false, ""}, Case{EncodeBmp(kPicture), true, ""},
                          Case{{0, 0, 1, 1}, std::nullopt, "Error reading file standard input."},
                          Case{{}, std::nullopt, "standard input. Unrecognized file format."}}) {
        // Opened without O_CLOEXEC, so F_GETFD gives 0 while the descriptor is open and -1 once it
        // is closed.
        const int fd = open(folder.Write("input", c.contents).c_str(), O_RDONLY);
        const LoadOutcome outcome = LoadPictureFromDescriptor(fd, "standard input");
        // The descriptor belongs to the caller and stays open.
        EXPECT_EQ(fcntl(fd, F_GETFD), 0);
        close(fd);
        if (c.fromBmp) {
            ASSERT_TRUE(outcome.Succeeded());
            EXPECT_EQ(outcome.picture, kPicture);
            EXPECT_EQ(outcome.loadedFromBmp, *c.fromBmp);
        } else {
            ASSERT_FALSE(outcome.Succeeded());
            EXPECT_EQ(outcome.failure->message, c.message);
        }
    }
    // No read is let through, so descriptor 0 is never really read and the test does not depend on
    // what its standard input is.
    ScopedSystemCalls failing(FailingReads(0, EIO));
    const LoadOutcome outcome = LoadPictureFromDescriptor(0, "standard input");
    ASSERT_FALSE(outcome.Succeeded());
    EXPECT_EQ(*outcome.failure, (Failure{"A hardware error occurred while accessing standard input.", BoxStyle::Error}));
}

TEST(FileException, EachCauseHasItsOwnWordsNamingTheFile)
{
    std::set<std::string> texts;
    // Relies on the causes being numbered without gaps from `generic` to `endOfFile`.
    for (int cause = CFileException::generic; cause <= CFileException::endOfFile; ++cause) {
        const std::string text =
            CFileException(static_cast<CFileException::Cause>(cause), 0, "/the/file").GetErrorMessage();
        EXPECT_NE(text.find("/the/file"), std::string::npos) << text;
        texts.insert(text);
    }
    // The set drops repeated texts, so two causes sharing one wording would leave it too small.
    EXPECT_EQ(texts.size(), static_cast<std::size_t>(CFileException::endOfFile) + 1);

    struct Case {
        int osError;
        CFileException::Cause cause;
    };
    // Several system errors may share a cause: ENOSPC, EDQUOT and EFBIG all count as a full disk.
    // EXDEV checks the fallback to `generic`.
    for (const Case c : {Case{EIO, CFileException::hardIO}, Case{ENOSPC, CFileException::diskFull},
                         Case{EDQUOT, CFileException::diskFull}, Case{EFBIG, CFileException::diskFull},
                         Case{ENOENT, CFileException::fileNotFound}, Case{ENOTDIR, CFileException::badPath},
                         Case{EACCES, CFileException::accessDenied}, Case{EROFS, CFileException::accessDenied},
                         Case{EMFILE, CFileException::tooManyOpenFiles}, Case{EBADF, CFileException::invalidFile},
                         Case{ESPIPE, CFileException::badSeek}, Case{ENOLCK, CFileException::lockViolation},
                         Case{EXDEV, CFileException::generic}}) {
        const CFileException error = CFileException::FromOsError(c.osError, "/the/file");
        EXPECT_EQ(error.m_cause, c.cause) << c.osError;
        // The system's number is kept beside the cause, so errors that share a cause can still be
        // told apart.
        EXPECT_EQ(error.m_lOsError, c.osError);
    }
}

}  // namespace
