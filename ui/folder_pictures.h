#pragma once

#include <optional>
#include <string>

// The file's name as the desktop shows it: UTF-8, with each byte of a name
// that is not valid UTF-8 shown as a replacement character.
std::string DisplayName(const std::string& path);

enum class FolderStep { Next, Previous };

// The picture file after (or before) `path` in its folder, in the order in
// which the desktop's file manager lists names (natural, digits by value, and
// without regard to case, by the name as it is displayed), passing over files that are no picture of a kind that is
// read (by their first bytes); nothing at the end of the folder. `path` need
// no longer exist.
std::optional<std::string> NeighbourPicture(const std::string& path, FolderStep step);
