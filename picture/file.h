#pragma once

#include "file_error.h"

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

struct ReadResult {
    std::size_t count = 0;
    std::optional<CFileException> error;
};

// An open file descriptor that is closed on every road: Close reports the
// system's verdict, the destructor closes quietly when Close was not called.
// Errors name the file by its full path.
class CFile {
public:
    CFile() = default;
    // Uses a descriptor that someone else opened and will close (such as
    // standard input); `name` stands for it in errors.
    CFile(int fd, std::string name);
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens an existing regular file for reading under a shared flock, so that
    // readers never refuse each other while a file that a save holds is
    // refused (sharingViolation). Opening never blocks: a folder is refused
    // (accessDenied), as is anything else that is no regular file, such as a
    // pipe, a socket or a device (notRegularFile).
    std::optional<CFileException> OpenForReading(const std::string& path);
    // The same with an exclusive flock, for a file about to be replaced: a
    // file that anyone reads or saves is refused.
    std::optional<CFileException> OpenForReplacing(const std::string& path);
    // Opens an existing file for writing in place, neither creating nor
    // emptying it (for devices and pipes).
    std::optional<CFileException> OpenForWriting(const std::string& path);
    // Creates a file that must not exist yet, for writing, with the permission
    // bits a new file gets (0666 less the umask).
    std::optional<CFileException> CreateNew(const std::string& path);

    bool IsOpen() const { return m_hFile >= 0; }
    // The name that errors give for the file.
    void SetFilePath(std::string path) { m_strFileName = std::move(path); }

    // Reads until `buffer` is full or the file ends.
    ReadResult Read(std::span<std::uint8_t> buffer);
    // Writes every byte; a write that stores nothing is a full disk.
    std::optional<CFileException> Write(std::span<const std::uint8_t> bytes);
    // Forces the written data to the disk (fsync).
    std::optional<CFileException> Flush();
    std::optional<CFileException> GetStatus(struct stat& status) const;
    std::optional<CFileException> SetMode(mode_t mode);
    // Gives the file an owner and group; only root may give a file away.
    std::optional<CFileException> SetOwner(uid_t owner, gid_t group);
    std::optional<CFileException> Close();
    // Closes, ignoring any error.
    void Abort();

    static std::optional<CFileException> GetStatus(const std::string& path, struct stat& status);
    // The status of `path` itself, a symbolic link not followed.
    static std::optional<CFileException> GetLinkStatus(const std::string& path, struct stat& status);
    static std::optional<CFileException> MakeFolder(const std::string& path, mode_t mode);
    static std::optional<CFileException> Rename(const std::string& from, const std::string& to);
    // Gives the file at `from` the name `to` only while no file has that name:
    // an atomic rename where the file system offers one, a new link and the
    // removal of the old name where it does not. A name taken meanwhile
    // fails with alreadyExists, and `from` stays.
    static std::optional<CFileException> RenameWithoutReplacing(const std::string& from, const std::string& to);
    static std::optional<CFileException> Remove(const std::string& path);

private:
    std::optional<CFileException> OpenDescriptor(const std::string& path, int flags, mode_t mode);
    std::optional<CFileException> OpenRegularFileLocked(const std::string& path, int lock);
    CFileException LastError() const;

    int m_hFile = -1;
    bool m_bCloseOnDelete = true;
    std::string m_strFileName;
};
