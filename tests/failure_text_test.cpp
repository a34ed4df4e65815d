// The window's words for every failure of opening and saving: the texts and
// box styles that users see, pinned in one table.
#include "failure_text.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// The relative and the absolute path differ so that a row shows which one its text took. Messages
// in the window's own words name the path handed to FailureBoxFor, while system-error messages
// name the path carried inside the FileError.
constexpr const char* kPath = "pics/logo.ota";
constexpr const char* kFullPath = "/home/user/pics/logo.ota";

// For failures without a system error. The Encoding row gives no reader error either and relies on
// the empty default.
Failure At(Failure::Stage stage, ReaderError reader = {})
{
    return {stage, reader, std::nullopt};
}

// For failures of the file system: the reader error stays empty and the FileError fills the
// optional that the other overload leaves as nullopt.
Failure At(Failure::Stage stage, const FileError& system)
{
    return {stage, {}, system};
}

// The operation is Reading even in the rows for creating and writing, so those rows pin texts that
// follow from the stage and the error number.
FileError System(int error)
{
    return {FileOperation::Reading, kFullPath, error};
}

TEST(FailureBox, EachFailureHasItsTextAndStyle)
{
    using Stage = Failure::Stage;
    // The stage decides how much of the cause is told. Opening and Creating give one text whatever
    // the number, so ENOENT and kNotRegularFile read alike, while Reading and Writing pass on the
    // words for the number. In Decoding the reader matters too: OutOfMemory from OTA has its own
    // text, but from BMP it reads like BadMagic.
    const struct {
        Failure failure;
        FailureBox box;
    } table[] = {
        {At(Stage::Opening, System(ENOENT)), {"Cannot open file pics/logo.ota.", BoxStyle::Plain}},
        {At(Stage::Opening, System(kNotRegularFile)),
         {"Cannot open file pics/logo.ota.", BoxStyle::Plain}},
        {At(Stage::Reading, System(EIO)),
         {"A hardware error occurred while accessing /home/user/pics/logo.ota.", BoxStyle::Error}},
        {At(Stage::Decoding, OtaError::TruncatedHeader), {"Error reading file pics/logo.ota.", BoxStyle::Plain}},
        {At(Stage::Decoding, OtaError::ZeroSize), {"Error reading file pics/logo.ota.", BoxStyle::Plain}},
        {At(Stage::Decoding, OtaError::UnsupportedBitDepth), {"Error reading file pics/logo.ota.", BoxStyle::Plain}},
        {At(Stage::Decoding, OtaError::OutOfMemory), {"Failed to create bitmap for the file.", BoxStyle::Plain}},
        {At(Stage::Decoding, BmpError::BadMagic), {"pics/logo.ota. Unrecognized file format.", BoxStyle::Plain}},
        {At(Stage::Decoding, BmpError::OutOfMemory), {"pics/logo.ota. Unrecognized file format.", BoxStyle::Plain}},
        {At(Stage::Size, BmpError::TooLarge),
         {"The bitmap dimension must be less than or equal to 255x255 pixels.", BoxStyle::Error}},
        {At(Stage::Encoding), {"Failed to creating file.", BoxStyle::Error}},
        {At(Stage::Creating, System(EACCES)), {"Enable to creating file.", BoxStyle::Error}},
        {At(Stage::Creating, System(EEXIST)), {"Enable to creating file.", BoxStyle::Error}},
        {At(Stage::Writing, System(ENOSPC)),
         {"Disk full while accessing /home/user/pics/logo.ota.", BoxStyle::Error}},
        {At(Stage::Writing, System(EXDEV)),
         {"An unexpected error occurred while accessing /home/user/pics/logo.ota.", BoxStyle::Error}},
    };
    // EXPECT_EQ carries on after a mismatch, so one run reports each wrong row, named by its
    // expected text.
    for (const auto& row : table)
        EXPECT_EQ(FailureBoxFor(row.failure, kPath), row.box) << row.box.text;
}

TEST(FileErrorText, EachErrorNumberHasTheWordsOfItsCauseNamingTheFile)
{
    // Several numbers share one text, and 0 gets the general words, as EXDEV and EINVAL do.
    // kNotRegularFile travels in the same int as the errno values, so it must differ from the
    // numbers listed here with other words.
    const struct {
        int number;
        const char* text;
    } table[] = {
        {EXDEV, "An unexpected error occurred while accessing /the/file."},
        {EINVAL, "An unexpected error occurred while accessing /the/file."},
        {0, "An unexpected error occurred while accessing /the/file."},
        {ENOENT, "/the/file was not found."},
        {ENOTDIR, "The path /the/file is not valid."},
        {ENAMETOOLONG, "The path /the/file is not valid."},
        {ELOOP, "The path /the/file is not valid."},
        {EMFILE, "Too many files are open to open /the/file."},
        {ENFILE, "Too many files are open to open /the/file."},
        {EACCES, "Access to /the/file was denied."},
        {EPERM, "Access to /the/file was denied."},
        {EROFS, "Access to /the/file was denied."},
        {EISDIR, "Access to /the/file was denied."},
        {ETXTBSY, "Access to /the/file was denied."},
        {EBADF, "An invalid file handle was used for /the/file."},
        {EMLINK, "The folder of /the/file has no room for another entry."},
        {ESPIPE, "The position in /the/file cannot be set."},
        {EOVERFLOW, "The position in /the/file cannot be set."},
        {EIO, "A hardware error occurred while accessing /the/file."},
        {EBUSY, "/the/file is in use by another program."},
        {EWOULDBLOCK, "/the/file is in use by another program."},
        {ENOLCK, "A locked part of /the/file could not be accessed."},
        {EDEADLK, "A locked part of /the/file could not be accessed."},
        {ENOSPC, "Disk full while accessing /the/file."},
        {EDQUOT, "Disk full while accessing /the/file."},
        {EFBIG, "Disk full while accessing /the/file."},
        {EEXIST, "/the/file already exists."},
        {kNotRegularFile, "/the/file is not a regular file."},
    };
    // Several rows expect the same text, so the number is printed to tell which of them failed.
    for (const auto& row : table)
        EXPECT_EQ(FileErrorText({FileOperation::Writing, "/the/file", row.number}), row.text) << row.number;
}

}  // namespace
