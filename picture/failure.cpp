#include "failure.h"

#include <cstring>
#include <type_traits>

std::string_view DescribeReaderError(const ReaderError& error)
{
    struct Describe {
        std::string_view operator()(std::monostate) const { return {}; }
        std::string_view operator()(OtaError e) const { return DescribeOtaError(e); }
        std::string_view operator()(BmpError e) const { return DescribeBmpError(e); }
        std::string_view operator()(PngError e) const { return DescribePngError(e); }
        std::string_view operator()(NetpbmError e) const { return DescribeNetpbmError(e); }
        std::string_view operator()(JpegError e) const { return DescribeJpegError(e); }
        std::string_view operator()(GifError e) const { return DescribeGifError(e); }
        std::string_view operator()(WebpError e) const { return DescribeWebpError(e); }
    };
    return std::visit(Describe{}, error);
}

bool IsReaderSuccess(const ReaderError& error)
{
    return std::visit(
        []<typename Error>(Error e) {
            if constexpr (std::is_same_v<Error, std::monostate>)
                return false;
            else
                return e == Error::None;
        },
        error);
}

bool IsSizeLimit(const ReaderError& error)
{
    return error == ReaderError(OtaError::TooLarge) || error == ReaderError(BmpError::TooLarge) ||
           error == ReaderError(PngError::TooLarge) || error == ReaderError(PngError::InterlacedTooLarge) ||
           error == ReaderError(NetpbmError::TooLarge) || error == ReaderError(JpegError::TooLarge) ||
           error == ReaderError(JpegError::CoefficientsTooLarge) || error == ReaderError(JpegError::OrientedTooLarge) ||
           error == ReaderError(GifError::TooLarge) || error == ReaderError(GifError::InterlacedTooLarge) ||
           error == ReaderError(WebpError::TooLarge) || error == ReaderError(WebpError::HeldTooLarge);
}

namespace {

std::string SystemReason(const CFileException& error)
{
    switch (error.m_cause) {
    case CFileException::sharingViolation:
        return "locked by another program";
    case CFileException::notRegularFile:
        return "not a regular file";
    default:
        return error.m_lOsError != 0 ? std::strerror(error.m_lOsError) : "unknown error";
    }
}

}  // namespace

std::string FailureReason(const Failure& failure)
{
    if (const std::string_view reader = DescribeReaderError(failure.readerError); !reader.empty())
        return std::string(reader);
    return failure.systemError ? SystemReason(*failure.systemError) : std::string();
}
