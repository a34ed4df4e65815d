#include "bmp_reader.h"
#include "failure.h"
#include "fuzz_check.h"
#include "open_picture.h"
#include "ota.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace {

constexpr int kPipeCapacity = 1 << 20;
const std::string kName = "input.bmp";

bool IsOpenRoadFailure(const Failure& failure, bool otaRoad)
{
    if (otaRoad)
        return failure == Failure{FormatWithPath(messages::kErrorReadingFile, kName), BoxStyle::Plain};
    return failure == Failure{FormatWithPath(messages::kUnrecognizedFormat, kName), BoxStyle::Plain} ||
           failure == Failure{std::string(messages::kDimensionTooLarge), BoxStyle::Error};
}

}  // namespace

// The bytes arrive through a pipe, as standard input gives them, and go the
// whole open road: the first byte picks the reader, and the outcome is the
// picture that reader makes of them or the failure with its exact message.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t>(kPipeCapacity))
        return 0;
    int ends[2];
    FUZZ_CHECK(pipe(ends) == 0);
    FUZZ_CHECK(fcntl(ends[1], F_SETPIPE_SZ, kPipeCapacity) >= kPipeCapacity);
    FUZZ_CHECK(write(ends[1], data, size) == static_cast<ssize_t>(size));
    close(ends[1]);
    const LoadOutcome outcome = LoadPictureFromDescriptor(ends[0], kName);
    close(ends[0]);

    const std::span<const std::uint8_t> file(data, size);
    const bool otaRoad = size > 0 && data[0] == 0;
    if (!outcome.Succeeded()) {
        FUZZ_CHECK(IsOpenRoadFailure(*outcome.failure, otaRoad));
        FUZZ_CHECK(!outcome.picture.HasPicture());
    }
    if (otaRoad) {
        const OtaDecoded direct = DecodeOta(file);
        FUZZ_CHECK(outcome.Succeeded() == (direct.error == OtaError::None));
        FUZZ_CHECK(outcome.picture == direct.picture);
    } else if (size <= kMaxBmpFileSize) {
        const BmpDecoded direct = DecodeBmp(file);
        FUZZ_CHECK(outcome.Succeeded() == (direct.error == BmpError::None));
        FUZZ_CHECK(outcome.picture == direct.picture);
    }
    if (outcome.Succeeded())
        FUZZ_CHECK(outcome.loadedFromBmp == !otaRoad);
    return 0;
}
