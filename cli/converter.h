#pragma once

#include "convert_arguments.h"

#include <string>

// The file a converted picture goes to when no -o is given: beside the input,
// with the last extension of its file name replaced by ".ota" (a picture read
// from a BMP file) or ".bmp" (read from an OTA file), or added when it has none.
std::string OutputPathFor(const std::string& input, bool loadedFromBmp);

// Carries out a parsed command line, writing messages to standard error, and
// returns the exit status: 0 when every file succeeded, 1 when any failed, 2
// on a usage error.
int RunConverter(const ConvertArguments& arguments);
