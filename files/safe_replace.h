#pragma once

#include "file_error.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Whether a save may replace a file that exists, or keeps it.
enum class ReplaceMode { ReplaceExisting, KeepExisting };

// Makes the file at `path` hold exactly `bytes` without ever losing what it
// held (a path too long for the system is refused with ENAMETOOLONG): the bytes go to a new file beside it, which gets the replaced file's
// owner and permissions (a new file gets those of a new file), is flushed
// when it replaces a file, and is renamed over the target only once
// complete; then the folder is flushed. On any failure the new file is
// removed and the old one is untouched. A file that another process holds
// locked is refused, and the lock is held while the file is replaced. A
// symbolic link stays and the file it names is replaced; a device or a pipe
// is written in place. In KeepExisting mode any file at `path`, also one that
// appears while the new file is written, is kept and the save refused
// (EEXIST).
// Nothing was written when the failure is one of Opening or Creating;
// otherwise the new file could not be written, flushed, closed or
// renamed into place, or the folder not flushed afterwards.
std::optional<FileError> ReplaceFileSafely(const std::string& path, std::span<const std::uint8_t> bytes,
                                           ReplaceMode mode);

// Makes the file at `path` hold `bytes`, for a cache file that is made again
// when it is lost: a new file, or an empty one (as a service that asks for
// the file makes it, and may read it back through its own descriptor), is
// filled in place with no flush to the disk, and is removed (a new one) or
// emptied again when that fails. Any other regular file is replaced safely,
// or left as it was. Anything that is no regular file is refused
// (kNotRegularFile) and left alone.
std::optional<FileError> WriteCacheFile(const std::string& path, std::span<const std::uint8_t> bytes);
