#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// A failure that the system reported while a file was opened, read, written,
// flushed or closed: the cause, the system's error number and the file's full
// path. Returned as a value; nothing here throws.
class CFileException {
public:
    enum Cause {
        generic,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    CFileException(Cause cause, int osError, std::string fileName);
    // The exception for an errno value.
    static CFileException FromOsError(int osError, std::string fileName);
    static Cause OsErrorToCause(int osError);

    // Our words for the cause, naming the file by its full path.
    std::string GetErrorMessage() const;

    Cause m_cause;
    int m_lOsError;
    std::string m_strFileName;
};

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

// Makes a rename or a new name in `folder` last through a crash, where the
// folder can be opened and its file system can flush it.
std::optional<CFileException> FlushFolder(const std::string& folder);

// Why ReplaceFileSafely failed: before anything was written (the path names
// no file that can be made, the target is a folder or locked, the new file
// cannot be made beside it), or while the new file was written, flushed,
// closed or renamed into place.
struct ReplaceFailure {
    enum Stage { Creating, Writing } stage;
    CFileException error;
};

// Makes the file at `path` hold exactly `bytes` without ever losing what it
// held: the bytes go to a new file beside it (".NAME.XXXXXX"), which gets the
// replaced file's owner and permission bits (a new file gets 0666 less the
// umask), is flushed when it replaces a file, and is renamed over the target
// only once complete; then the folder is flushed. On any failure the new file
// is removed and the old one is untouched. A file that another process holds
// locked (flock) is refused, and the lock is held while the file is replaced.
// A symbolic link stays and the file it names is replaced; a device or a pipe
// is written in place.
std::optional<ReplaceFailure> ReplaceFileSafely(const std::string& path, std::span<const std::uint8_t> bytes);

struct ReadResult {
    std::size_t count = 0;
    std::optional<CFileException> error;
};

// An open file descriptor that is closed on every road: Close reports the
// system's verdict, the destructor closes quietly when Close was not called.
class CFile {
public:
    CFile() = default;
    // Uses a descriptor that someone else opened and will close (such as
    // standard input); `name` stands for it in messages.
    CFile(int fd, std::string name);
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens an existing file for reading with exclusive access: a non-blocking
    // exclusive flock, so a file that another process holds locked is refused
    // (sharingViolation), as is a folder (accessDenied).
    std::optional<CFileException> OpenForReading(const std::string& path);
    // Opens an existing file for writing in place, neither creating nor
    // emptying it (for devices and pipes).
    std::optional<CFileException> OpenForWriting(const std::string& path);
    // Creates a file that must not exist yet, for writing, with the permission
    // bits a new file gets (0666 less the umask).
    std::optional<CFileException> CreateNew(const std::string& path);

    bool IsOpen() const { return m_hFile >= 0; }
    const std::string& GetFilePath() const { return m_strFileName; }
    // The name that messages give for the file.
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
    static std::optional<CFileException> Rename(const std::string& from, const std::string& to);
    static std::optional<CFileException> Remove(const std::string& path);

private:
    std::optional<CFileException> OpenDescriptor(const std::string& path, int flags, mode_t mode);
    CFileException LastError() const;

    int m_hFile = -1;
    bool m_bCloseOnDelete = true;
    std::string m_strFileName;
};
