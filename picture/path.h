#pragma once

#include <cstddef>
#include <string>

// Paths of this many characters (Unicode code points) or more are refused.
inline constexpr std::size_t kMaxPath = 260;

// The absolute form of `path`, with ".", ".." and repeated slashes resolved
// by the text alone, as it names the file in messages.
std::string FullPath(const std::string& path);

// True when the path, or its full form, has kMaxPath characters or more.
bool IsPathTooLong(const std::string& path);

// The file that `path` finally names once every symbolic link at its end is
// followed (the link's target need not exist); `path` itself when it is no link.
std::string FollowSymbolicLinks(const std::string& path);

// The folder that holds `path`, by the text: "." for a bare name, "/" for a
// name at the root.
std::string FolderOf(const std::string& path);
