#pragma once

#include "bitmap.h"
#include "failure.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The file a picture is saved as: OTA when `asOta`, otherwise 24-bit BMP.
std::vector<std::uint8_t> PictureFileBytes(const CBitmap& picture, bool asOta);

// Saves the picture at `path` without ever losing an existing file there: the
// new file is written beside it and renamed over it only once complete.
std::optional<Failure> SavePicture(const CBitmap& picture, const std::string& path, bool asOta);

// Writes the picture's file to an open descriptor such as standard output;
// `name` stands for the file in messages.
std::optional<Failure> WritePictureToDescriptor(const CBitmap& picture, int fd, bool asOta, const std::string& name);
