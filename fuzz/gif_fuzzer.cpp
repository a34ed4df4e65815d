#include "gif_reader.h"
#include "light_check.h"

#include <cstddef>
#include <cstdint>

// Any bytes either give a picture of at most the largest source side, whole
// and the same each time; or they are refused with a reason.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CheckingSink first;
    CheckSteadyReader({data, size}, ReadGif, DescribeGifError, first);
    return 0;
}
