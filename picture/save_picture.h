#pragma once

#include "bitmap.h"
#include "failure.h"
#include "picture_format.h"
#include "safe_replace.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The file a picture is saved as, of the kind given; empty for a kind that is
// read only.
std::vector<std::uint8_t> PictureFileBytes(const CBitmap& picture, PictureFormat format);

// Saves the picture at `path` (an Encoding failure for a kind that is not
// written) without ever losing an existing file there: the new file is
// written beside it and renamed over it only once complete. An existing file
// is replaced only in ReplaceExisting mode.
std::optional<Failure> SavePicture(const CBitmap& picture, const std::string& path, PictureFormat format,
                                   ReplaceMode mode);

// Writes the picture's file to an open descriptor such as standard output;
// `name` stands for the file in errors.
std::optional<Failure> WritePictureToDescriptor(const CBitmap& picture, int fd, PictureFormat format,
                                                const std::string& name);
