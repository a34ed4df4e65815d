#pragma once

#include <string_view>

// The kind of file a picture is read from or written as. Every kind is read;
// OTA, BMP, PNG and PBM are written.
enum class PictureFormat { Ota, Bmp, Png, Pbm, Pgm, Ppm, Jpeg, Gif, Webp };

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
    case PictureFormat::Ota: return "ota";
    case PictureFormat::Bmp: return "bmp";
    case PictureFormat::Png: return "png";
    case PictureFormat::Pbm: return "pbm";
    case PictureFormat::Pgm: return "pgm";
    case PictureFormat::Ppm: return "ppm";
    case PictureFormat::Jpeg: return "jpg";
    case PictureFormat::Gif: return "gif";
    case PictureFormat::Webp: return "webp";
    }
    return {};
}

// The kind's usual name, for people.
constexpr std::string_view NameOf(PictureFormat format)
{
    switch (format) {
    case PictureFormat::Ota: return "OTA";
    case PictureFormat::Bmp: return "BMP";
    case PictureFormat::Png: return "PNG";
    case PictureFormat::Pbm: return "PBM";
    case PictureFormat::Pgm: return "PGM";
    case PictureFormat::Ppm: return "PPM";
    case PictureFormat::Jpeg: return "JPEG";
    case PictureFormat::Gif: return "GIF";
    case PictureFormat::Webp: return "WebP";
    }
    return {};
}
