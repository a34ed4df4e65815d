#include "failure.h"

#include <cerrno>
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

// Every reader's refusals for a picture too large to hold: TooLarge, and the
// pictures some readers must hold whole (interlaced, progressive, turned).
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

std::string SystemReason(const FileError& error)
{
    switch (error.number) {
    case EBUSY:
    case EWOULDBLOCK:
        return "locked by another program";
    case kNotRegularFile:
        return "not a regular file";
    default:
        return error.number != 0 ? std::strerror(error.number) : "unknown error";
    }
}

}  // namespace

std::string FailureReason(const Failure& failure)
{
    if (const std::string_view reader = DescribeReaderError(failure.readerError); !reader.empty())
        return std::string(reader);
    return failure.systemError ? SystemReason(*failure.systemError) : std::string();
}
