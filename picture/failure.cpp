#include "failure.h"

#include <type_traits>

std::string_view DescribeReaderError(const ReaderError& error)
{
    struct Describe {
        std::string_view operator()(std::monostate) const { return {}; }
        std::string_view operator()(OtaError e) const { return DescribeOtaError(e); }
        std::string_view operator()(BmpError e) const { return DescribeBmpError(e); }
        std::string_view operator()(PngError e) const { return DescribePngError(e); }
        std::string_view operator()(NetpbmError e) const { return DescribeNetpbmError(e); }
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
           error == ReaderError(NetpbmError::TooLarge);
}
