#include "user_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FdCloser {
    int fd;
    ~FdCloser()
    {
        if (fd >= 0)
            close(fd);
    }
};

bool WriteAll(int fd, std::string_view content)
{
    while (!content.empty()) {
        ssize_t written = write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string FolderOf(const std::string& path)
{
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool MakeFolders(const std::string& folder)
{
    struct stat info {};
    if (stat(folder.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    if (errno != ENOENT)
        return false;
    std::string parent = FolderOf(folder);
    if (parent != folder && !MakeFolders(parent))
        return false;
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// The file a write must replace: the target of a link, or the path itself.
std::string ResolvedTarget(const std::string& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : path;
}

// A new file beside the target, named after it; created with the user's
// umask, as any new file of the user's.
int CreateTemporary(const std::string& target, std::string& temporary)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target + '.' + std::to_string(getpid()) + '-' + std::to_string(attempt) + ".tmp";
        int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// An existing file keeps its mode.
bool KeepMode(int fd, const std::string& target)
{
    struct stat info {};
    if (stat(target.c_str(), &info) != 0)
        return errno == ENOENT;
    return fchmod(fd, info.st_mode & 07777) == 0;
}

bool SyncFolder(const std::string& folder)
{
    FdCloser dir{open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    return dir.fd >= 0 && fsync(dir.fd) == 0;
}

bool SafeSave(const std::string& target, std::string_view content)
{
    std::string folder = FolderOf(target);
    if (!MakeFolders(folder))
        return false;
    std::string temporary;
    FdCloser file{CreateTemporary(target, temporary)};
    if (file.fd < 0)
        return false;
    bool saved = KeepMode(file.fd, target) && WriteAll(file.fd, content) && fsync(file.fd) == 0;
    saved = close(file.fd) == 0 && saved;
    file.fd = -1;
    if (saved && rename(temporary.c_str(), target.c_str()) == 0) {
        SyncFolder(folder);
        return true;
    }
    unlink(temporary.c_str());
    return false;
}

}  // namespace

ReadOutcome ReadWholeFile(const std::string& path)
{
    FdCloser file{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0)
        return {errno == ENOENT ? ReadOutcome::Missing : ReadOutcome::Failed, {}};
    ReadOutcome outcome{ReadOutcome::Read, {}};
    char buffer[8192];
    for (;;) {
        ssize_t got = read(file.fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {ReadOutcome::Failed, {}};
        if (got == 0)
            return outcome;
        outcome.content.append(buffer, static_cast<std::size_t>(got));
    }
}

WriteOutcome WriteFileIfChanged(const std::string& path, std::string_view content)
{
    std::string target = ResolvedTarget(path);
    ReadOutcome existing = ReadWholeFile(target);
    if (existing.state == ReadOutcome::Read && existing.content == content)
        return WriteOutcome::Unchanged;
    return SafeSave(target, content) ? WriteOutcome::Written : WriteOutcome::Failed;
}
