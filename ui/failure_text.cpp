#include "failure_text.h"

#include "path.h"
#include "properties.h"
#include "string_table.h"

#include <array>
#include <cctype>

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

namespace {

// The system's or the reader's reason as a sentence of its own.
std::string ReasonSentence(const Failure& failure)
{
    std::string reason = FailureReason(failure);
    if (reason.empty())
        return reason;
    reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
    if (!reason.ends_with('.'))
        reason += '.';
    return reason;
}

// The file as the system named it, or else the path made absolute.
std::string FullPathOf(const Failure& failure, std::string_view path)
{
    if (failure.systemError && !failure.systemError->m_strFileName.empty())
        return failure.systemError->m_strFileName;
    return FullPath(std::string(path));
}

enum class Reason { Add, Leave };

// `box` with what its sentence lacks on lines of its own: the full path when
// the sentence does not name the file so, and the reason when asked.
FailureBox WithDetails(FailureBox box, const Failure& failure, std::string_view path, Reason reason)
{
    const std::string fullPath = FullPathOf(failure, path);
    if (box.text.find(fullPath) == std::string::npos)
        box.text += '\n' + fullPath;
    if (const std::string sentence = ReasonSentence(failure); reason == Reason::Add && !sentence.empty())
        box.text += '\n' + sentence;
    return box;
}

}  // namespace

FailureBox FailureBoxFor(const Failure& failure, std::string_view path)
{
    switch (failure.stage) {
    case Failure::Stage::Opening:
        return WithDetails({FormatWithPath(kCannotOpenFile, path), BoxStyle::Plain}, failure, path, Reason::Add);
    case Failure::Stage::Decoding: {
        const FailureBox box = DecodingBox(failure, path);
        // The unrecognised format is its own reason.
        const bool reasonGiven = box.text == FormatWithPath(kUnrecognizedFormat, path);
        return WithDetails(box, failure, path, reasonGiven ? Reason::Leave : Reason::Add);
    }
    case Failure::Stage::Size:
        return WithDetails({FormatWithPath(kDimensionTooLarge, LargestDimensionText()), BoxStyle::Error}, failure,
                           path, Reason::Leave);
    case Failure::Stage::Encoding:
        return WithDetails({std::string(kFailedToCreateFile), BoxStyle::Error}, failure, path, Reason::Add);
    case Failure::Stage::Creating:
        return WithDetails({std::string(kCannotCreateFile), BoxStyle::Error}, failure, path, Reason::Add);
    case Failure::Stage::Reading:
    case Failure::Stage::Writing:
        break;
    }
    return SystemErrorBox(failure, path);
}
