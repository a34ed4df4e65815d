// The window's words for every failure of opening and saving: the texts and
// box styles that users see, pinned in one table.
#include "failure_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>

namespace {

constexpr const char* kPath = "pics/logo.ota";
constexpr const char* kFullPath = "/home/user/pics/logo.ota";

Failure At(Failure::Stage stage, ReaderError reader = {})
{
    return {stage, reader, std::nullopt};
}

Failure At(Failure::Stage stage, const CFileException& system)
{
    return {stage, {}, system};
}

CFileException System(int error)
{
    return CFileException::FromOsError(error, kFullPath);
}

TEST(FailureBox, EachFailureHasItsTextAndStyle)
{
    using Stage = Failure::Stage;
    const struct {
        Failure failure;
        FailureBox box;
    } table[] = {
        {At(Stage::Opening, System(ENOENT)), {"Cannot open file pics/logo.ota.", BoxStyle::Plain}},
        {At(Stage::Opening, CFileException(CFileException::notRegularFile, 0, kFullPath)),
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
    for (const auto& row : table)
        EXPECT_EQ(FailureBoxFor(row.failure, kPath), row.box) << row.box.text;
}

TEST(FileErrorText, EachCauseHasItsOwnWordsNamingTheFile)
{
    std::set<std::string> texts;
    for (int cause = CFileException::generic; cause <= CFileException::notRegularFile; ++cause) {
        const std::string text = FileErrorText(CFileException(static_cast<CFileException::Cause>(cause), 0, "/the/file"));
        EXPECT_NE(text.find("/the/file"), std::string::npos) << text;
        EXPECT_EQ(text.find("%s"), std::string::npos) << text;
        texts.insert(text);
    }
    EXPECT_EQ(texts.size(), static_cast<std::size_t>(CFileException::notRegularFile) + 1);
}

}  // namespace
