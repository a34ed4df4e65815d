#pragma once

#include "bitmap.h"
#include "failure.h"
#include "picture_format.h"
#include "tone_road.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

struct LoadOutcome {
    CBitmap picture;                            // no picture on failure
    PictureFormat format = PictureFormat::Ota;  // the file's kind; meaningful on success
    std::optional<Failure> failure;

    bool Succeeded() const { return !failure.has_value(); }
};

// The kind of a file told by its first bytes (at most kSignatureBytes of
// them): a first byte of 0 is an OTA file; any other file is told by its
// signature ("BM", the PNG, JPEG, GIF and WebP signatures, "P1" to "P6"), and none when nothing
// matches. The name plays no part.
inline constexpr std::size_t kSignatureBytes = 12;
std::optional<PictureFormat> PictureFormatOf(std::span<const std::uint8_t> firstBytes);

// Opens the file at `path` with shared access and reads it as a picture of
// the kind its first bytes tell, through the tone road that `options` ask
// for. With the default options a picture keeps its size and the default
// black-and-white rule, and may be at most 255 x 255; OTA pictures are taken
// as they are stored. PNG, netpbm, JPEG and GIF files are read as they
// arrive, so a large source to be fitted is never held whole; a JPEG or WebP
// picture to be fitted is decoded reduced.
LoadOutcome LoadPicture(const std::string& path, const ToneOptions& options = {});

// The same from an open descriptor such as standard input; `name` stands for
// the file in errors.
LoadOutcome LoadPictureFromDescriptor(int fd, const std::string& name, const ToneOptions& options = {});
