#include "user_file.h"

#include "file.h"
#include "path.h"
#include "safe_replace.h"

#include <cerrno>
#include <cstdint>
#include <sys/stat.h>

namespace {

bool MakeFolders(const std::string& folder)
{
    struct stat info {};
    if (const auto error = CFile::GetStatus(folder, info); !error)
        return S_ISDIR(info.st_mode);
    else if (error->m_lOsError != ENOENT)
        return false;
    std::string parent = FolderOf(folder);
    if (parent != folder && !MakeFolders(parent))
        return false;
    const auto error = CFile::MakeFolder(folder, 0700);
    return !error || error->m_lOsError == EEXIST;
}

// The content replaces the target only once it is whole on the disk.
bool SafeSave(const std::string& target, std::string_view content)
{
    return MakeFolders(FolderOf(target)) &&
           !ReplaceFileSafely(target, {reinterpret_cast<const std::uint8_t*>(content.data()), content.size()},
                              ReplaceMode::ReplaceExisting);
}

}  // namespace

ReadOutcome ReadWholeFile(const std::string& path)
{
    CFile file;
    if (std::optional<CFileException> error = file.OpenForReading(path))
        return {error->m_lOsError == ENOENT ? ReadOutcome::Missing : ReadOutcome::Failed, {}};
    ReadOutcome outcome{ReadOutcome::Read, {}};
    std::uint8_t buffer[8192];
    for (;;) {
        ReadResult got = file.Read(buffer);
        if (got.error)
            return {ReadOutcome::Failed, {}};
        outcome.content.append(reinterpret_cast<const char*>(buffer), got.count);
        if (got.count < sizeof buffer)
            return outcome;
    }
}

WriteOutcome WriteFileIfChanged(const std::string& path, std::string_view content)
{
    const std::string target = FollowSymbolicLinks(path);
    ReadOutcome existing = ReadWholeFile(target);
    if (existing.state == ReadOutcome::Read && existing.content == content)
        return WriteOutcome::Unchanged;
    return SafeSave(target, content) ? WriteOutcome::Written : WriteOutcome::Failed;
}
