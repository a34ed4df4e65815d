#include "fuzz_check.h"
#include "ota.h"

#include <cstddef>
#include <cstdint>
#include <span>

// Any bytes either decode to a picture of the size the header gives, whose
// OTA file decodes back to the same picture, or are refused as a bad header.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> file(data, size);
    const OtaDecoded decoded = DecodeOta(file);
    FUZZ_CHECK(OtaBytesNeeded(file) >= kOtaHeaderSize && OtaBytesNeeded(file) <= kMaxOtaFileSize);
    if (decoded.error != OtaError::None) {
        FUZZ_CHECK(decoded.error == OtaError::BadHeader);
        FUZZ_CHECK(!decoded.picture.HasPicture());
        return 0;
    }
    FUZZ_CHECK(size >= kOtaHeaderSize);
    FUZZ_CHECK(decoded.picture.Width() == data[1] && decoded.picture.Height() == data[2]);
    FUZZ_CHECK(OtaBytesNeeded(file) == OtaSize(data[1], data[2]));
    const auto again = DecodeOta(EncodeOta(decoded.picture));
    FUZZ_CHECK(again.error == OtaError::None && again.picture == decoded.picture);
    return 0;
}
