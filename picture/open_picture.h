#pragma once

#include "bitmap.h"
#include "failure.h"
#include "file.h"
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
// signature ("BM", the PNG signature, "P1" to "P6"), and none when nothing
// matches. The name plays no part.
inline constexpr std::size_t kSignatureBytes = 8;
std::optional<PictureFormat> PictureFormatOf(std::span<const std::uint8_t> firstBytes);

// Opens the file at `path` with shared access and reads it as a picture of
// the kind its first bytes tell, through the tone road that `options` ask
// for. With the default options a picture keeps its size and the default
// black-and-white rule, and may be at most 255 x 255; OTA pictures are taken
// as they are stored. PNG and netpbm files are read as they arrive, so a
// large source to be fitted is never held whole.
LoadOutcome LoadPicture(const std::string& path, const ToneOptions& options = {});

// The same from a file open for reading, such as standard input.
LoadOutcome LoadPictureFrom(CFile& file, const ToneOptions& options = {});
