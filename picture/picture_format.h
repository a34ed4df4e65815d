#pragma once

#include <string_view>

// The kind of file a picture is read from or written as.
enum class PictureFormat { Ota, Bmp };

// The kind that a picture read from a `source` file is converted to: an OTA
// picture becomes BMP, every other kind becomes OTA.
constexpr PictureFormat ConvertedFormat(PictureFormat source)
{
    return source == PictureFormat::Ota ? PictureFormat::Bmp : PictureFormat::Ota;
}

// The file-name extension of the kind, without the dot.
constexpr std::string_view ExtensionOf(PictureFormat format)
{
    switch (format) {
    case PictureFormat::Ota:
        return "ota";
    case PictureFormat::Bmp:
        return "bmp";
    }
    return {};
}
