#include "ota.h"

#include <algorithm>

OtaDecoded DecodeOta(std::span<const std::uint8_t> file)
{
    OtaDecoded result;
    if (file.size() < kOtaHeaderSize || file[0] != 0)
        return {{}, OtaError::BadHeader};
    const int width = file[1];
    const int height = file[2];
    if (width == 0 || height == 0 || file[3] != 1)
        return {{}, OtaError::BadHeader};
    if (!result.picture.CreateBitmap(width, height))
        return {{}, OtaError::CannotCreate};
    result.picture.AssignBits(file.subspan(kOtaHeaderSize));
    return result;
}

std::size_t OtaBytesNeeded(std::span<const std::uint8_t> prefix)
{
    if (prefix.size() < kOtaHeaderSize)
        return kOtaHeaderSize;
    return OtaSize(prefix[1], prefix[2]);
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
