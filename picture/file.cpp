#include "file.h"

#include "path.h"
#include "system_calls.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <utility>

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

std::optional<CFileException> CFile::OpenRegularFileLocked(const std::string& path, int lock)
{
    if (auto error = OpenDescriptor(path, O_RDONLY | O_NONBLOCK, 0)) {
        // A socket, or a device without its unit, cannot be opened at all.
        if (error->m_lOsError == ENXIO)
            error->m_cause = CFileException::notRegularFile;
        return error;
    }
    struct stat status {};
    std::optional<CFileException> error = GetStatus(status);
    if (!error && S_ISDIR(status.st_mode))
        error = CFileException(CFileException::accessDenied, EISDIR, m_strFileName);
    if (!error && !S_ISREG(status.st_mode))
        error = CFileException(CFileException::notRegularFile, 0, m_strFileName);
    if (!error && CurrentSystemCalls().flock(m_hFile, lock | LOCK_NB) != 0)
        error = LastError();
    if (error)
        Abort();
    return error;
}

std::optional<CFileException> CFile::OpenForReading(const std::string& path)
{
    return OpenRegularFileLocked(path, LOCK_SH);
}

std::optional<CFileException> CFile::OpenForReplacing(const std::string& path)
{
    return OpenRegularFileLocked(path, LOCK_EX);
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

std::optional<CFileException> CFile::GetLinkStatus(const std::string& path, struct stat& status)
{
    if (CurrentSystemCalls().lstat(path.c_str(), &status) != 0)
        return CFileException::FromOsError(errno, FullPath(path));
    return std::nullopt;
}

std::optional<CFileException> CFile::MakeFolder(const std::string& path, mode_t mode)
{
    if (CurrentSystemCalls().mkdir(path.c_str(), mode) != 0)
        return CFileException::FromOsError(errno, FullPath(path));
    return std::nullopt;
}

std::optional<CFileException> CFile::RenameWithoutReplacing(const std::string& from, const std::string& to)
{
    SystemCalls& calls = CurrentSystemCalls();
    if (calls.renameNoReplace(from.c_str(), to.c_str()) == 0)
        return std::nullopt;
    if (errno != EINVAL && errno != ENOSYS)
        return CFileException::FromOsError(errno, FullPath(to));
    if (calls.link(from.c_str(), to.c_str()) != 0)
        return CFileException::FromOsError(errno, FullPath(to));
    return Remove(from);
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

