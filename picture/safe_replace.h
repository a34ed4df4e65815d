#pragma once

#include "failure.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Makes a rename or a new name in `folder` last through a crash, where the
// folder can be opened and its file system can flush it.
std::optional<CFileException> FlushFolder(const std::string& folder);

// Whether a save may replace a file that exists, or keeps it.
enum class ReplaceMode { ReplaceExisting, KeepExisting };

// Makes the file at `path` hold exactly `bytes` without ever losing what it
// held: the bytes go to a new file beside it (".NAME.XXXXXX"), which gets the
// replaced file's owner and permission bits (a new file gets 0666 less the
// umask), is flushed when it replaces a file, and is renamed over the target
// only once complete; then the folder is flushed. On any failure the new file
// is removed and the old one is untouched. A file that another process holds
// locked (flock) is refused, and the lock is held while the file is replaced.
// A symbolic link stays and the file it names is replaced; a device or a pipe
// is written in place. In KeepExisting mode any file at `path`, also one that
// appears while the new file is written, is kept and the save refused.
// A failure is Creating when nothing was written (the path names no file that
// can be made, the target is a folder or locked, the new file cannot be made
// beside it), Writing when the new file could not be written, flushed, closed
// or renamed into place, or the folder not flushed afterwards.
std::optional<Failure> ReplaceFileSafely(const std::string& path, std::span<const std::uint8_t> bytes,
                                         ReplaceMode mode);
