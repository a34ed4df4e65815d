#include "save_picture.h"

#include "bmp_writer.h"
#include "file.h"
#include "ota.h"

#include <limits.h>

#include <cerrno>
#include <new>
#include <random>
#include <span>

std::vector<std::uint8_t> PictureFileBytes(const CBitmap& picture, bool asOta)
{
    return asOta ? EncodeOta(picture) : EncodeBmp(picture);
}

namespace {

Failure FailedToCreate()
{
    return {std::string(messages::kFailedToCreateFile), BoxStyle::Error};
}

Failure CannotCreate()
{
    return {std::string(messages::kCannotCreateFile), BoxStyle::Error};
}

Failure FileFailure(const CFileException& error)
{
    return {error.GetErrorMessage(), BoxStyle::Error};
}

std::optional<std::vector<std::uint8_t>> FileBytesOf(const CBitmap& picture, bool asOta)
{
    if (!picture.HasPicture())
        return std::nullopt;
    try {
        return PictureFileBytes(picture, asOta);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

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

std::optional<Failure> WriteInPlace(const std::string& target, std::span<const std::uint8_t> bytes)
{
    CFile file;
    if (file.OpenForWriting(target))
        return CannotCreate();
    if (const auto error = file.Write(bytes))
        return FileFailure(*error);
    if (const auto error = file.Close())
        return FileFailure(*error);
    return std::nullopt;
}

// Writes `bytes` as a new file beside `target` and renames it over the
// target only once it is complete, so that any failure leaves the old file
// as it was. `replaced` is the status of the file being replaced, if any.
std::optional<Failure> WriteBesideAndRename(const std::string& target, const struct stat* replaced,
                                            std::span<const std::uint8_t> bytes)
{
    constexpr int kAttempts = 100;
    CFile temporary;
    std::string temporaryPath;
    for (int attempt = 0; attempt < kAttempts && !temporary.IsOpen(); ++attempt) {
        temporaryPath = TemporaryPathBeside(target);
        if (const auto error = temporary.CreateNew(temporaryPath); error && error->m_lOsError != EEXIST)
            return CannotCreate();
    }
    if (!temporary.IsOpen())
        return CannotCreate();
    const auto discard = [&] {
        temporary.Abort();
        CFile::Remove(temporaryPath);
    };
    temporary.SetFilePath(FullPath(target));

    if (replaced != nullptr) {
        // Best effort: only root may give a file away. The owner goes first,
        // as a change of owner clears the set-id bits.
        temporary.SetOwner(replaced->st_uid, replaced->st_gid);
        if (temporary.SetMode(replaced->st_mode & 07777)) {
            discard();
            return CannotCreate();
        }
    }
    std::optional<CFileException> error = temporary.Write(bytes);
    if (!error && replaced != nullptr)
        error = temporary.Flush();
    if (!error)
        error = temporary.Close();
    if (!error)
        error = CFile::Rename(temporaryPath, target);
    if (error) {
        discard();
        return FileFailure(*error);
    }
    if (const auto folderError = FlushFolder(FolderOf(target)))
        return FileFailure(*folderError);
    return std::nullopt;
}

}  // namespace

std::optional<Failure> SavePicture(const CBitmap& picture, const std::string& path, bool asOta)
{
    const auto bytes = FileBytesOf(picture, asOta);
    if (!bytes)
        return FailedToCreate();
    if (IsPathTooLong(path))
        return CannotCreate();

    // A link stays a link: the file it points to is the one replaced.
    const std::string target = FollowSymbolicLinks(path);
    struct stat status {};
    if (const auto error = CFile::GetStatus(target, status))
        return error->m_lOsError == ENOENT ? WriteBesideAndRename(target, nullptr, *bytes) : CannotCreate();
    if (S_ISDIR(status.st_mode))
        return CannotCreate();
    if (!S_ISREG(status.st_mode))
        return WriteInPlace(target, *bytes);  // a device or a pipe has no content to lose

    // Held until the new file has replaced it: a process that locks files as
    // we do cannot be reading or writing it meanwhile.
    CFile existing;
    if (existing.OpenForReading(target) || existing.GetStatus(status))
        return CannotCreate();
    return WriteBesideAndRename(target, &status, *bytes);
}

std::optional<Failure> WritePictureToDescriptor(const CBitmap& picture, int fd, bool asOta, const std::string& name)
{
    const auto bytes = FileBytesOf(picture, asOta);
    if (!bytes)
        return FailedToCreate();
    CFile file(fd, name);
    if (const auto error = file.Write(*bytes))
        return FileFailure(*error);
    return std::nullopt;
}
