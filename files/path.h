#pragma once

#include <string>

// The absolute form of `path`, with ".", ".." and repeated separators resolved
// by the text alone, as it names the file in messages.
std::string FullPath(const std::string& path);

// True when the path, or its full form, does not fit the system's limit.
// Such a path is refused, never shortened; a name part that is too long is
// left to the system to refuse.
bool IsPathTooLong(const std::string& path);

// The file that `path` finally names once every symbolic link at its end is
// followed (the link's target need not exist); `path` itself when it is no link.
std::string FollowSymbolicLinks(const std::string& path);

// The folder that holds `path`, by the text: "." for a bare name, the root
// for a name at the root.
std::string FolderOf(const std::string& path);
