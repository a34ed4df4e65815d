#include "safe_replace.h"
#include "temporary_file.h"

#include "file.h"
#include "native_file.h"
#include "path.h"
#include "system_calls.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <vector>

namespace {

// Opens `folder` to flush it or its file system; -1 with errno set when it
// cannot be opened.
int OpenFolder(const std::string& folder)
{
    return CurrentSystemCalls().open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
}

// A folder that we may not read cannot be flushed, which is no failure.
bool MayNotRead()
{
    return errno == EACCES || errno == EPERM;
}

// Makes a rename or a new name in `folder` last through a crash, where the
// folder can be opened and its file system can flush it.
std::optional<FileError> FlushFolder(const std::string& folder)
{
    SystemCalls& calls = CurrentSystemCalls();
    const int fd = OpenFolder(folder);
    if (fd < 0)
        return MayNotRead() ? std::nullopt : std::optional(LastErrorAt(FileOperation::Writing, folder));
    std::optional<FileError> error;
    // EINVAL: this file system cannot flush a folder, and needs not.
    if (calls.fsync(fd) != 0 && errno != EINVAL)
        error = LastErrorAt(FileOperation::Writing, folder);
    calls.close(fd);
    return error;
}

// Flushes each of `folders` once: the first failure, after trying them all.
std::optional<FileError> FlushEachFolder(const std::vector<std::string>& folders)
{
    std::optional<FileError> first;
    for (const std::string& folder : folders)
        if (auto error = FlushFolder(folder); error && !first)
            first = std::move(error);
    return first;
}

// Makes everything written to the one file system that holds `folders` last
// through a crash, the data of its new files and their names, with one flush
// of the whole file system through the first folder that can be opened; a
// failure names that folder. Where the system refuses to flush a whole file
// system (EINVAL, ENOSYS), each folder is flushed instead.
std::optional<FileError> FlushFileSystem(const std::vector<std::string>& folders)
{
    SystemCalls& calls = CurrentSystemCalls();
    for (const std::string& folder : folders) {
        const int fd = OpenFolder(folder);
        if (fd < 0 && MayNotRead())
            continue;
        if (fd < 0)
            return LastErrorAt(FileOperation::Writing, folder);
        const int result = calls.syncfs(fd);
        const int error = errno;
        calls.close(fd);
        if (result == 0)
            return std::nullopt;
        if (error != EINVAL && error != ENOSYS)
            return FileError{FileOperation::Writing, FullPath(folder), error};
        break;
    }
    return FlushEachFolder(folders);
}

}  // namespace

// The target's name is shortened so that the name and the whole path fit the
// system's limits.
std::string TemporaryNameStem(const std::string& target)
{
    const std::size_t slash = target.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t added = 2 + kTemporarySuffixLength;  // the two dots and the suffix
    const std::size_t pathRoom = PATH_MAX - 1 > nameStart + added ? PATH_MAX - 1 - nameStart - added : 0;
    std::size_t nameLength = std::min({target.size() - nameStart, std::size_t{NAME_MAX} - added, pathRoom});
    while (nameLength > 0 && (static_cast<unsigned char>(target[nameStart + nameLength]) & 0xC0) == 0x80)
        --nameLength;  // do not cut a character in two

    return target.substr(0, nameStart) + "." + target.substr(nameStart, nameLength) + ".";
}

namespace {

// `replaced` is the status of the file replaced, null for a new file, which
// in KeepExisting mode takes its name only while no file has it.
std::optional<FileError> WriteBesideAndRename(const std::string& target, const struct stat* replaced,
                                              std::span<const std::uint8_t> bytes, ReplaceMode mode,
                                              PendingFlushes* later)
{
    CFile temporary;
    std::string temporaryPath;
    std::optional<FileError> error = CreateTemporaryBeside(target, temporary, temporaryPath);
    if (error)
        return error;
    const auto discard = [&] {
        temporary.Abort();
        CFile::Remove(temporaryPath);
    };
    const std::string targetName = FullPath(target);
    temporary.SetFilePath(targetName);

    if (replaced != nullptr) {
        SystemCalls& calls = CurrentSystemCalls();
        const int fd = NativeFile::Descriptor(temporary);
        // Best effort: only root may give a file away. The owner goes first,
        // as a change of owner clears the set-id bits.
        calls.fchown(fd, replaced->st_uid, replaced->st_gid);
        if (calls.fchmod(fd, replaced->st_mode & 07777) != 0) {
            error = LastError(FileOperation::Creating, targetName);
            discard();
            return error;
        }
    }
    error = temporary.Write(bytes);
    // A rename may reach the disk before the data it names: a replaced file,
    // and a new one with no batch to flush its file system afterwards, is
    // flushed first.
    if (!error && (replaced != nullptr || later == nullptr))
        error = temporary.Flush();
    if (!error)
        error = temporary.Close();
    if (!error)
        error = replaced == nullptr && mode == ReplaceMode::KeepExisting
                    ? CFile::RenameWithoutReplacing(temporaryPath, target)
                    : CFile::Rename(temporaryPath, target);
    if (error) {
        discard();
        // A file that appeared meanwhile is kept: the new name was not made.
        if (error->number == EEXIST)
            error->operation = FileOperation::Creating;
        return error;
    }
    // The new file is in place; a folder that cannot be flushed is still told.
    if (later != nullptr) {
        later->Add(FolderOf(target));
        return std::nullopt;
    }
    return FlushFolder(FolderOf(target));
}

}  // namespace

std::optional<FileError> PendingFlushes::FlushAll()
{
    std::optional<FileError> first;
    const auto keep = [&first](std::optional<FileError> error) {
        if (error && !first)
            first = std::move(error);
    };
    std::map<dev_t, std::vector<std::string>> foldersByFileSystem;
    for (const std::string& folder : m_folders) {
        struct stat status {};
        if (CurrentSystemCalls().stat(folder.c_str(), &status) != 0)
            keep(LastErrorAt(FileOperation::Writing, folder));
        else
            foldersByFileSystem[status.st_dev].push_back(folder);
    }
    for (const auto& [device, folders] : foldersByFileSystem)
        keep(FlushFileSystem(folders));
    m_folders.clear();
    return first;
}

std::optional<FileError> ReplaceFileSafely(const std::string& path, std::span<const std::uint8_t> bytes,
                                           ReplaceMode mode, PendingFlushes* later)
{
    if (IsPathTooLong(path))
        return FileError{FileOperation::Opening, FullPath(path), ENAMETOOLONG};
    if (path.empty() || path.back() == '/')
        return FileError{FileOperation::Opening, FullPath(path), path.empty() ? ENOENT : EISDIR};
    const std::string target = FollowSymbolicLinks(path);
    struct stat status {};
    if (CurrentSystemCalls().stat(target.c_str(), &status) != 0) {
        if (errno != ENOENT)
            return LastErrorAt(FileOperation::Opening, target);
        return WriteBesideAndRename(target, nullptr, bytes, mode, later);
    }
    if (S_ISDIR(status.st_mode))
        return FileError{FileOperation::Opening, FullPath(target), EISDIR};
    if (mode == ReplaceMode::KeepExisting)
        return FileError{FileOperation::Creating, FullPath(target), EEXIST};
    if (!S_ISREG(status.st_mode))
        return WriteInPlace(target, bytes);  // a device or a pipe has no content to lose

    CFile existing;
    if (auto error = existing.OpenForReplacing(target))
        return error;
    if (CurrentSystemCalls().fstat(NativeFile::Descriptor(existing), &status) != 0)
        return LastErrorAt(FileOperation::Opening, target);
    return WriteBesideAndRename(target, &status, bytes, mode, later);
}

std::optional<FileError> WriteCacheFile(const std::string& path, std::span<const std::uint8_t> bytes)
{
    SystemCalls& calls = CurrentSystemCalls();
    // Without blocking, so that a pipe is refused rather than waited for.
    int fd = calls.open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    bool created = false;
    if (fd < 0 && errno == ENOENT) {
        fd = calls.open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        created = fd >= 0;
    }
    if (fd < 0)
        return LastErrorAt(FileOperation::Opening, path);
    CFile file = NativeFile::Owning(fd, FullPath(path));
    struct stat status {};
    if (calls.fstat(fd, &status) != 0)
        return LastErrorAt(FileOperation::Opening, path);
    if (!S_ISREG(status.st_mode))
        return FileError{FileOperation::Opening, FullPath(path), kNotRegularFile};
    if (!created && status.st_size != 0)
        return ReplaceFileSafely(path, bytes, ReplaceMode::ReplaceExisting);
    if (auto error = file.Write(bytes)) {
        if (created)
            calls.unlink(path.c_str());
        else
            calls.ftruncate(fd, 0);
        return error;
    }
    if (auto error = file.Close()) {
        if (created)
            calls.unlink(path.c_str());
        return error;
    }
    return std::nullopt;
}
