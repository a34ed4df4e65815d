#pragma once

#include <optional>
#include <string>
#include <vector>

// The order in which the desktop's file manager lists names: natural (digits
// by value) and without regard to case, by the name as it is displayed.
void SortAsFileManager(std::vector<std::string>& names);

enum class FolderStep { Next, Previous };

// The picture file after (or before) `path` in its folder, in the file
// manager's order, passing over files that are no picture of a kind that is
// read (by their first bytes); nothing at the end of the folder. `path` need
// no longer exist.
std::optional<std::string> NeighbourPicture(const std::string& path, FolderStep step);
