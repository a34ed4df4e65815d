#include "safe_replace.h"

#include "file.h"
#include "path.h"
#include "system_calls.h"

#include <fcntl.h>
#include <limits.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <string_view>

std::optional<CFileException> FlushFolder(const std::string& folder)
{
    SystemCalls& calls = CurrentSystemCalls();
    // A folder that we may not read cannot be flushed, which is no failure.
    const int fd = calls.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0)
        return std::nullopt;
    std::optional<CFileException> error;
    // EINVAL: this file system cannot flush a folder, and needs not.
    if (calls.fsync(fd) != 0 && errno != EINVAL)
        error = CFileException::FromOsError(errno, FullPath(folder));
    calls.close(fd);
    return error;
}

namespace {

// A name beside `target` for the new file while it is written: a dot, the
// target's name (shortened so that the name and the whole path fit the
// system's limits) and a random suffix.
std::string TemporaryPathBeside(const std::string& target)
{
    static constexpr std::string_view kSuffixChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr std::size_t kSuffixLength = 6;
    thread_local std::minstd_rand random(std::random_device{}());

    const std::size_t slash = target.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t added = 2 + kSuffixLength;  // the two dots and the suffix
    const std::size_t pathRoom = PATH_MAX - 1 > nameStart + added ? PATH_MAX - 1 - nameStart - added : 0;
    std::size_t nameLength = std::min({target.size() - nameStart, std::size_t{NAME_MAX} - added, pathRoom});
    while (nameLength > 0 && (static_cast<unsigned char>(target[nameStart + nameLength]) & 0xC0) == 0x80)
        --nameLength;  // do not cut a character in two

    std::string path = target.substr(0, nameStart) + "." + target.substr(nameStart, nameLength) + ".";
    std::uniform_int_distribution<std::size_t> pick(0, kSuffixChars.size() - 1);
    for (std::size_t i = 0; i < kSuffixLength; ++i)
        path += kSuffixChars[pick(random)];
    return path;
}

Failure FailedCreating(CFileException error)
{
    return {Failure::Stage::Creating, {}, std::move(error)};
}

Failure FailedWriting(CFileException error)
{
    return {Failure::Stage::Writing, {}, std::move(error)};
}

std::optional<Failure> WriteInPlace(const std::string& target, std::span<const std::uint8_t> bytes)
{
    CFile file;
    if (auto error = file.OpenForWriting(target))
        return FailedCreating(std::move(*error));
    auto error = file.Write(bytes);
    if (!error)
        error = file.Close();
    if (error)
        return FailedWriting(std::move(*error));
    return std::nullopt;
}

// `replaced` is the status of the file replaced, null for a new file, which
// in KeepExisting mode takes its name only while no file has it.
std::optional<Failure> WriteBesideAndRename(const std::string& target, const struct stat* replaced,
                                            std::span<const std::uint8_t> bytes, ReplaceMode mode)
{
    constexpr int kAttempts = 100;
    CFile temporary;
    std::string temporaryPath;
    std::optional<CFileException> error;
    for (int attempt = 0; attempt < kAttempts && !temporary.IsOpen(); ++attempt) {
        temporaryPath = TemporaryPathBeside(target);
        error = temporary.CreateNew(temporaryPath);
        if (error && error->m_lOsError != EEXIST)
            break;
    }
    if (!temporary.IsOpen())
        return FailedCreating(std::move(*error));
    const auto discard = [&] {
        temporary.Abort();
        CFile::Remove(temporaryPath);
    };
    temporary.SetFilePath(FullPath(target));

    if (replaced != nullptr) {
        // Best effort: only root may give a file away. The owner goes first,
        // as a change of owner clears the set-id bits.
        temporary.SetOwner(replaced->st_uid, replaced->st_gid);
        if ((error = temporary.SetMode(replaced->st_mode & 07777))) {
            discard();
            return FailedCreating(std::move(*error));
        }
    }
    error = temporary.Write(bytes);
    if (!error && replaced != nullptr)
        error = temporary.Flush();
    if (!error)
        error = temporary.Close();
    if (!error)
        error = replaced == nullptr && mode == ReplaceMode::KeepExisting
                    ? CFile::RenameWithoutReplacing(temporaryPath, target)
                    : CFile::Rename(temporaryPath, target);
    if (error) {
        discard();
        // A file that appeared meanwhile is kept: nothing was replaced.
        if (error->m_cause == CFileException::alreadyExists)
            return FailedCreating(std::move(*error));
        return FailedWriting(std::move(*error));
    }
    // The new file is in place; a folder that cannot be flushed is still told.
    if ((error = FlushFolder(FolderOf(target))))
        return FailedWriting(std::move(*error));
    return std::nullopt;
}

}  // namespace

std::optional<Failure> ReplaceFileSafely(const std::string& path, std::span<const std::uint8_t> bytes,
                                         ReplaceMode mode)
{
    if (path.empty() || path.back() == '/')
        return FailedCreating({CFileException::badPath, path.empty() ? ENOENT : EISDIR, FullPath(path)});
    const std::string target = FollowSymbolicLinks(path);
    struct stat status {};
    if (auto error = CFile::GetStatus(target, status)) {
        if (error->m_lOsError != ENOENT)
            return FailedCreating(std::move(*error));
        return WriteBesideAndRename(target, nullptr, bytes, mode);
    }
    if (S_ISDIR(status.st_mode))
        return FailedCreating({CFileException::accessDenied, EISDIR, FullPath(target)});
    if (mode == ReplaceMode::KeepExisting)
        return FailedCreating({CFileException::alreadyExists, EEXIST, FullPath(target)});
    if (!S_ISREG(status.st_mode))
        return WriteInPlace(target, bytes);  // a device or a pipe has no content to lose

    CFile existing;
    if (auto error = existing.OpenForReplacing(target))
        return FailedCreating(std::move(*error));
    if (auto error = existing.GetStatus(status))
        return FailedCreating(std::move(*error));
    return WriteBesideAndRename(target, &status, bytes, mode);
}
