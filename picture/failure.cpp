#include "failure.h"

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
