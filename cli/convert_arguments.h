#pragma once

#include "picture_format.h"
#include "tone_road.h"

#include <optional>
#include <string>
#include <vector>

// What a command line asks of monoframe-convert.
struct ConvertRequest {
    enum class Action { Convert, Info, Help, Version };

    Action action = Action::Convert;
    bool force = false;
    std::optional<std::string> output;  // "-" for standard output
    std::vector<std::string> files;     // "-" for standard input
    std::optional<PictureFormat> to;    // the output's kind, when --to names it
    ToneOptions tone;                   // --fit, --threshold, --dither, --invert
};

struct ConvertArguments {
    ConvertRequest request;
    std::optional<std::string> usageError;  // set when the command line is wrong
};

// Reads the arguments after the program name as GNU tools do: options and
// files in any order, "--" ends the options, a long option may be shortened
// and takes its value after '=' or as the next argument; the first --help,
// --version or wrong option met decides.
ConvertArguments ParseConvertArguments(const std::vector<std::string>& arguments);
