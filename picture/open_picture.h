#pragma once

#include "bitmap.h"
#include "failure.h"
#include "picture_format.h"

#include <optional>
#include <string>

struct LoadOutcome {
    CBitmap picture;                            // no picture on failure
    PictureFormat format = PictureFormat::Ota;  // the file's kind; meaningful on success
    std::optional<Failure> failure;

    bool Succeeded() const { return !failure.has_value(); }
};

// Opens the file at `path` with exclusive access and reads it as a picture:
// a first byte of 0 makes it an OTA file, anything else a BMP file.
LoadOutcome LoadPicture(const std::string& path);

// The same from an open descriptor such as standard input; `name` stands for
// the file in errors.
LoadOutcome LoadPictureFromDescriptor(int fd, const std::string& name);
