#pragma once

#include "bitmap.h"
#include "failure.h"
#include "picture_format.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The file a picture is saved as, of the kind given.
std::vector<std::uint8_t> PictureFileBytes(const CBitmap& picture, PictureFormat format);

// Saves the picture at `path` without ever losing an existing file there: the
// new file is written beside it and renamed over it only once complete.
std::optional<Failure> SavePicture(const CBitmap& picture, const std::string& path, PictureFormat format);

// Writes the picture's file to an open descriptor such as standard output;
// `name` stands for the file in errors.
std::optional<Failure> WritePictureToDescriptor(const CBitmap& picture, int fd, PictureFormat format,
                                                const std::string& name);
