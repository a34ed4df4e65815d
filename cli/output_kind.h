#pragma once

#include "convert_arguments.h"
#include "picture_format.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The kinds the converter writes: every kind with a writer.
std::vector<PictureFormat> WrittenKinds();

// A kind written, by the name that --to takes, which is also its own
// file-name extension.
std::optional<PictureFormat> ParseOutputKind(std::string_view name);

// The kind that a file name's extension names, in any case; none for other
// extensions and for names without one.
std::optional<PictureFormat> OutputKindOfName(const std::string& path);

// A kind that is read but not written, when a file name's extension (in any
// case) is one of its extensions and of no kind written: "x.jpg" is JPEG.
std::optional<PictureFormat> ReadOnlyKindOfName(const std::string& path);

// What a picture read from a `source` file is written as: the kind --to
// names, else the kind -o's extension names, else the kind ConvertedFormat
// gives.
PictureFormat ChosenOutputKind(std::optional<PictureFormat> to, const std::optional<FileOrStream>& output,
                               PictureFormat source);

// Every name ParseOutputKind takes, quoted and joined for a message, as in
// "'ota', 'bmp' and 'png'".
std::string OutputKindNames();
