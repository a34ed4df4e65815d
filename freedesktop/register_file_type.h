#pragma once

#include <optional>
#include <string>

// Makes the running program the opener of .ota files for the user who runs
// it, by the freedesktop.org means: the file type, the program's desktop
// entry, its icons and the user's default opener, each rewritten only when it
// differs. Reports nothing; true when the type and the default are in place.
bool RegisterFileType();

// Where a registration writes, and the program it names.
struct RegistrationPlaces {
    std::string program;     // full path of the executable
    std::string dataHome;    // $XDG_DATA_HOME, by default ~/.local/share
    std::string configHome;  // $XDG_CONFIG_HOME, by default ~/.config
};

// The running program and the user's folders; nothing when the program's path
// or the home folder cannot be found.
std::optional<RegistrationPlaces> CurrentRegistrationPlaces();

bool RegisterFileTypeAt(const RegistrationPlaces& places);
