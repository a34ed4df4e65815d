#include "ota.h"

#include "tone.h"

#include <algorithm>

OtaDecoded DecodeOta(std::span<const std::uint8_t> file)
{
    OtaDecoded result;
    if (!file.empty() && file[0] != 0)
        return {{}, OtaError::NotOta};
    if (file.size() < kOtaHeaderSize)
        return {{}, OtaError::TruncatedHeader};
    const int width = file[1];
    const int height = file[2];
    if (width == 0 || height == 0)
        return {{}, OtaError::ZeroSize};
    if (file[3] != 1)
        return {{}, OtaError::UnsupportedBitDepth};
    if (!result.picture.CreateBitmap(width, height))
        return {{}, OtaError::OutOfMemory};
    result.picture.AssignBits(file.subspan(kOtaHeaderSize));
    return result;
}

std::size_t OtaBytesNeeded(std::span<const std::uint8_t> prefix)
{
    if (prefix.size() < kOtaHeaderSize)
        return kOtaHeaderSize;
    return OtaSize(prefix[1], prefix[2]);
}

bool HasOtaSignature(std::span<const std::uint8_t> prefix)
{
    return !prefix.empty() && prefix[0] == 0;
}

OtaError ReadOta(ByteSource& source, LumaSink& sink)
{
    SourceBytes bytes;
    ReadUpTo(source, bytes, kOtaHeaderSize);
    ReadUpTo(source, bytes, OtaBytesNeeded(bytes.data));
    const OtaDecoded decoded = DecodeOta(bytes.data);
    if (decoded.error != OtaError::None)
        return decoded.error;
    if (!sink.TakePicture(decoded.picture))
        return OtaError::TooLarge;
    return OtaError::None;
}

std::vector<std::uint8_t> EncodeOta(const CBitmap& picture)
{
    std::vector<std::uint8_t> file(OtaSize(picture.Width(), picture.Height()));
    file[0] = 0;
    file[1] = static_cast<std::uint8_t>(picture.Width());
    file[2] = static_cast<std::uint8_t>(picture.Height());
    file[3] = 1;
    std::copy(picture.Bits().begin(), picture.Bits().end(), file.begin() + kOtaHeaderSize);
    return file;
}

std::string_view DescribeOtaError(OtaError error)
{
    switch (error) {
    case OtaError::None: return "no error";
    case OtaError::NotOta: return "the first byte is not 0";
    case OtaError::TruncatedHeader: return "the header is cut short";
    case OtaError::ZeroSize: return "the width or the height is 0";
    case OtaError::UnsupportedBitDepth: return "the number of bits per pixel is not 1";
    case OtaError::OutOfMemory: return "no memory for the picture";
    case OtaError::TooLarge: return "the picture is wider or higher than allowed";
    }
    return "unknown error";
}
