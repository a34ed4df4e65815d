#pragma once

#include "file_error.h"

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>

// Whether a save may replace a file that exists, or keeps it.
enum class ReplaceMode { ReplaceExisting, KeepExisting };

// The folders of a batch of saves whose new files, data and names, are yet to
// be made durable. A flush costs a wait for the disk; a batch that collects
// its folders here flushes each file system that holds them once, after its
// last save, and only then may say that every file it saved is complete and
// in place. Where the system refuses to flush a whole file system, each
// folder is flushed instead, which makes the names durable.
class PendingFlushes {
public:
    void Add(const std::string& folder) { m_folders.insert(folder); }
    // Flushes what the folders collected hold and forgets them all: the first
    // failure, naming its folder, after trying every file system.
    std::optional<FileError> FlushAll();

private:
    std::set<std::string> m_folders;
};

// Makes the file at `path` hold exactly `bytes` without ever losing what it
// held (a path too long for the system is refused with ENAMETOOLONG): the
// bytes go to a new file beside it, which gets the replaced file's owner and
// permissions (a new file gets those of a new file), is flushed to the disk
// (unless it is a new file and `later` is given) and is renamed over the
// target only once complete; then the folder is flushed, or added to `later`,
// whose FlushAll makes the new file's data and name durable with the others of
// its batch. On any failure the new file is removed and the old one is
// untouched. A file that another process holds
// locked is refused, and the lock is held while the file is replaced. A
// symbolic link stays and the file it names is replaced; a device or a pipe
// is written in place. In KeepExisting mode any file at `path`, also one that
// appears while the new file is written, is kept and the save refused
// (EEXIST).
// Nothing was written when the failure is one of Opening or Creating;
// otherwise the new file could not be written, flushed, closed or
// renamed into place, or the folder not flushed afterwards.
std::optional<FileError> ReplaceFileSafely(const std::string& path, std::span<const std::uint8_t> bytes,
                                           ReplaceMode mode, PendingFlushes* later = nullptr);

// Writes `bytes` into the existing file at `target` where it is, neither
// creating nor emptying it: for a device or a pipe, which has no content to
// lose and cannot be replaced.
std::optional<FileError> WriteInPlace(const std::string& target, std::span<const std::uint8_t> bytes);

// Makes the file at `path` hold `bytes`, for a cache file that is made again
// when it is lost: a new file, or an empty one (as a service that asks for
// the file makes it, and may read it back through its own descriptor), is
// filled in place with no flush to the disk, and is removed (a new one) or
// emptied again when that fails. Any other regular file is replaced safely,
// or left as it was. Anything that is no regular file is refused
// (kNotRegularFile) and left alone.
std::optional<FileError> WriteCacheFile(const std::string& path, std::span<const std::uint8_t> bytes);
