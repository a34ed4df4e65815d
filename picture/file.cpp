#include "file.h"

#include "system_calls.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

CFileException::CFileException(Cause cause, int osError, std::string fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName))
{
}

CFileException CFileException::FromOsError(int osError, std::string fileName)
{
    return {OsErrorToCause(osError), osError, std::move(fileName)};
}

CFileException::Cause CFileException::OsErrorToCause(int osError)
{
    switch (osError) {
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case EMLINK:
        return directoryFull;
    case ESPIPE:
    case EOVERFLOW:
        return badSeek;
    case EIO:
        return hardIO;
    case EBUSY:
        return sharingViolation;
    case ENOLCK:
    case EDEADLK:
        return lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    default:
        return generic;
    }
}

std::string CFileException::GetErrorMessage() const
{
    // In the order of Cause; %1 is the file's full path.
    static constexpr std::array<std::string_view, endOfFile + 1> kTexts{
        "An unexpected error occurred while accessing %1.",
        "%1 was not found.",
        "The path %1 is not valid.",
        "Too many files are open to open %1.",
        "Access to %1 was denied.",
        "An invalid file handle was used for %1.",
        "The current folder cannot be removed: %1.",
        "The folder of %1 has no room for another entry.",
        "The position in %1 cannot be set.",
        "A hardware error occurred while accessing %1.",
        "%1 is in use by another program.",
        "A locked part of %1 could not be accessed.",
        "Disk full while accessing %1.",
        "Attempt to read past the end of %1.",
    };
    std::string text(kTexts[static_cast<std::size_t>(m_cause)]);
    text.replace(text.find("%1"), 2, m_strFileName);
    return text;
}

std::string FullPath(const std::string& path)
{
    std::string absolute = path;
    if (path.empty() || path.front() != '/') {
        std::string folder(PATH_MAX, '\0');
        if (CurrentSystemCalls().getcwd(folder.data(), folder.size()) == nullptr)
            return path;
        absolute = folder.c_str() + std::string("/") + path;
    }
    std::vector<std::string_view> parts;
    for (std::size_t at = 0; at <= absolute.size();) {
        std::size_t end = absolute.find('/', at);
        if (end == std::string::npos)
            end = absolute.size();
        const std::string_view part(absolute.data() + at, end - at);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string full;
    for (const std::string_view part : parts)
        full.append("/").append(part);
    return full.empty() ? "/" : full;
}

static std::size_t CodePointCount(std::string_view utf8)
{
    std::size_t count = 0;
    for (const char c : utf8)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

bool IsPathTooLong(const std::string& path)
{
    return CodePointCount(path) >= kMaxPath || CodePointCount(FullPath(path)) >= kMaxPath;
}

std::string FollowSymbolicLinks(const std::string& path)
{
    constexpr int kMaxLinks = 40;  // as the kernel allows
    std::string current = path;
    std::string target(PATH_MAX, '\0');
    for (int link = 0; link < kMaxLinks; ++link) {
        const ssize_t length = CurrentSystemCalls().readlink(current.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) == target.size())
            break;
        const std::string_view next(target.data(), static_cast<std::size_t>(length));
        const std::size_t slash = current.rfind('/');
        if (next.front() == '/' || slash == std::string::npos)
            current = next;
        else
            current = current.substr(0, slash + 1).append(next);
    }
    return current;
}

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

CFile::CFile(int fd, std::string name) : m_hFile(fd), m_bCloseOnDelete(false), m_strFileName(std::move(name)) {}

CFile::~CFile()
{
    Abort();
}

CFileException CFile::LastError() const
{
    return CFileException::FromOsError(errno, m_strFileName);
}

std::optional<CFileException> CFile::OpenDescriptor(const std::string& path, int flags, mode_t mode)
{
    Abort();
    const int fd = CurrentSystemCalls().open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, mode);
    if (fd < 0)
        return CFileException::FromOsError(errno, FullPath(path));
    m_hFile = fd;
    m_bCloseOnDelete = true;
    m_strFileName = FullPath(path);
    return std::nullopt;
}

std::optional<CFileException> CFile::OpenForReading(const std::string& path)
{
    if (auto error = OpenDescriptor(path, O_RDONLY, 0))
        return error;
    struct stat status {};
    std::optional<CFileException> error = GetStatus(status);
    if (!error && S_ISDIR(status.st_mode))
        error = CFileException(CFileException::accessDenied, EISDIR, m_strFileName);
    if (!error && CurrentSystemCalls().flock(m_hFile, LOCK_EX | LOCK_NB) != 0)
        error = errno == EWOULDBLOCK ? CFileException(CFileException::sharingViolation, errno, m_strFileName)
                                     : LastError();
    if (error)
        Abort();
    return error;
}

std::optional<CFileException> CFile::OpenForWriting(const std::string& path)
{
    return OpenDescriptor(path, O_WRONLY, 0);
}

std::optional<CFileException> CFile::CreateNew(const std::string& path)
{
    return OpenDescriptor(path, O_WRONLY | O_CREAT | O_EXCL, 0666);
}

ReadResult CFile::Read(std::span<std::uint8_t> buffer)
{
    ReadResult result;
    while (result.count < buffer.size()) {
        const ssize_t n =
            CurrentSystemCalls().read(m_hFile, buffer.data() + result.count, buffer.size() - result.count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            result.error = LastError();
        if (n <= 0)
            break;
        result.count += static_cast<std::size_t>(n);
    }
    return result;
}

std::optional<CFileException> CFile::Write(std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = CurrentSystemCalls().write(m_hFile, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return LastError();
        if (n == 0)
            return CFileException(CFileException::diskFull, ENOSPC, m_strFileName);
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return std::nullopt;
}

std::optional<CFileException> CFile::Flush()
{
    if (CurrentSystemCalls().fsync(m_hFile) != 0)
        return LastError();
    return std::nullopt;
}

std::optional<CFileException> CFile::GetStatus(struct stat& status) const
{
    if (CurrentSystemCalls().fstat(m_hFile, &status) != 0)
        return LastError();
    return std::nullopt;
}

std::optional<CFileException> CFile::SetMode(mode_t mode)
{
    if (CurrentSystemCalls().fchmod(m_hFile, mode) != 0)
        return LastError();
    return std::nullopt;
}

std::optional<CFileException> CFile::SetOwner(uid_t owner, gid_t group)
{
    if (CurrentSystemCalls().fchown(m_hFile, owner, group) != 0)
        return LastError();
    return std::nullopt;
}

std::optional<CFileException> CFile::Close()
{
    if (!IsOpen())
        return std::nullopt;
    const int fd = std::exchange(m_hFile, -1);
    // Linux releases the descriptor even when close is interrupted.
    if (m_bCloseOnDelete && CurrentSystemCalls().close(fd) != 0 && errno != EINTR)
        return LastError();
    return std::nullopt;
}

void CFile::Abort()
{
    if (IsOpen() && m_bCloseOnDelete)
        CurrentSystemCalls().close(m_hFile);
    m_hFile = -1;
}

std::optional<CFileException> CFile::GetStatus(const std::string& path, struct stat& status)
{
    if (CurrentSystemCalls().stat(path.c_str(), &status) != 0)
        return CFileException::FromOsError(errno, FullPath(path));
    return std::nullopt;
}

std::optional<CFileException> CFile::Rename(const std::string& from, const std::string& to)
{
    if (CurrentSystemCalls().rename(from.c_str(), to.c_str()) != 0)
        return CFileException::FromOsError(errno, FullPath(to));
    return std::nullopt;
}

std::optional<CFileException> CFile::Remove(const std::string& path)
{
    if (CurrentSystemCalls().unlink(path.c_str()) != 0)
        return CFileException::FromOsError(errno, FullPath(path));
    return std::nullopt;
}

namespace {

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A name beside `target` for the new file while it is written: a dot, the
// target's name (shortened to fit a file name) and a random suffix.
std::string TemporaryPathBeside(const std::string& target)
{
    static constexpr std::string_view kSuffixChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr std::size_t kSuffixLength = 6;
    thread_local std::minstd_rand random(std::random_device{}());

    const std::size_t slash = target.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t nameLength = std::min(target.size() - nameStart, std::size_t{NAME_MAX} - kSuffixLength - 2);
    while (nameLength > 0 && (static_cast<unsigned char>(target[nameStart + nameLength]) & 0xC0) == 0x80)
        --nameLength;  // do not cut a character in two

    std::string path = target.substr(0, nameStart) + "." + target.substr(nameStart, nameLength) + ".";
    std::uniform_int_distribution<std::size_t> pick(0, kSuffixChars.size() - 1);
    for (std::size_t i = 0; i < kSuffixLength; ++i)
        path += kSuffixChars[pick(random)];
    return path;
}

ReplaceFailure FailedCreating(CFileException error)
{
    return {ReplaceFailure::Creating, std::move(error)};
}

ReplaceFailure FailedWriting(CFileException error)
{
    return {ReplaceFailure::Writing, std::move(error)};
}

std::optional<ReplaceFailure> WriteInPlace(const std::string& target, std::span<const std::uint8_t> bytes)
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

std::optional<ReplaceFailure> WriteBesideAndRename(const std::string& target, const struct stat* replaced,
                                                   std::span<const std::uint8_t> bytes)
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
        error = CFile::Rename(temporaryPath, target);
    if (error) {
        discard();
        return FailedWriting(std::move(*error));
    }
    // The new file is in place; a folder that cannot be flushed is still told.
    if ((error = FlushFolder(FolderOf(target))))
        return FailedWriting(std::move(*error));
    return std::nullopt;
}

}  // namespace

std::optional<ReplaceFailure> ReplaceFileSafely(const std::string& path, std::span<const std::uint8_t> bytes)
{
    if (path.empty() || path.back() == '/')
        return FailedCreating({CFileException::badPath, path.empty() ? ENOENT : EISDIR, FullPath(path)});
    const std::string target = FollowSymbolicLinks(path);
    struct stat status {};
    if (auto error = CFile::GetStatus(target, status)) {
        if (error->m_lOsError != ENOENT)
            return FailedCreating(std::move(*error));
        return WriteBesideAndRename(target, nullptr, bytes);
    }
    if (S_ISDIR(status.st_mode))
        return FailedCreating({CFileException::accessDenied, EISDIR, FullPath(target)});
    if (!S_ISREG(status.st_mode))
        return WriteInPlace(target, bytes);  // a device or a pipe has no content to lose

    CFile existing;
    if (auto error = existing.OpenForReading(target))
        return FailedCreating(std::move(*error));
    if (auto error = existing.GetStatus(status))
        return FailedCreating(std::move(*error));
    return WriteBesideAndRename(target, &status, bytes);
}
