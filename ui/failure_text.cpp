#include "failure_text.h"

#include "properties.h"
#include "string_table.h"

#include <array>

std::string FormatWithPath(std::string_view text, std::string_view path)
{
    std::string result(text);
    if (const auto at = result.find("%s"); at != std::string::npos)
        result.replace(at, 2, path);
    return result;
}

std::string FileErrorText(const CFileException& error)
{
    // In the order of CFileException::Cause.
    static constexpr std::array<std::string_view, CFileException::notRegularFile + 1> kTexts{
        "An unexpected error occurred while accessing %s.",
        "%s was not found.",
        "The path %s is not valid.",
        "Too many files are open to open %s.",
        "Access to %s was denied.",
        "An invalid file handle was used for %s.",
        "The folder of %s has no room for another entry.",
        "The position in %s cannot be set.",
        "A hardware error occurred while accessing %s.",
        "%s is in use by another program.",
        "A locked part of %s could not be accessed.",
        "Disk full while accessing %s.",
        "%s already exists.",
        "%s is not a regular file.",
    };
    return FormatWithPath(kTexts[static_cast<std::size_t>(error.m_cause)], error.m_strFileName);
}

namespace {

FailureBox SystemErrorBox(const Failure& failure, std::string_view path)
{
    const CFileException error =
        failure.systemError.value_or(CFileException(CFileException::generic, 0, std::string(path)));
    return {FileErrorText(error), BoxStyle::Error};
}

FailureBox DecodingBox(const Failure& failure, std::string_view path)
{
    if (const auto ota = ReaderErrorOf<OtaError>(failure))
        return {*ota == OtaError::OutOfMemory ? std::string(kFailedToCreateBitmap)
                                              : FormatWithPath(kErrorReadingFile, path),
                BoxStyle::Plain};
    return {FormatWithPath(kUnrecognizedFormat, path), BoxStyle::Plain};
}

}  // namespace

FailureBox FailureBoxFor(const Failure& failure, std::string_view path)
{
    switch (failure.stage) {
    case Failure::Stage::Opening:
        return {FormatWithPath(kCannotOpenFile, path), BoxStyle::Plain};
    case Failure::Stage::Decoding:
        return DecodingBox(failure, path);
    case Failure::Stage::Size:
        return {FormatWithPath(kDimensionTooLarge, LargestDimensionText()), BoxStyle::Error};
    case Failure::Stage::Encoding:
        return {std::string(kFailedToCreateFile), BoxStyle::Error};
    case Failure::Stage::Creating:
        return {std::string(kCannotCreateFile), BoxStyle::Error};
    case Failure::Stage::Reading:
    case Failure::Stage::Writing:
        break;
    }
    return SystemErrorBox(failure, path);
}
