#include "save_picture.h"

#include "file.h"
#include "path.h"

#include <cerrno>
#include <new>

std::vector<std::uint8_t> PictureFileBytes(const CBitmap& picture, PictureFormat format)
{
    const PictureWriter write = KindOf(format).write;
    return write ? write(picture) : std::vector<std::uint8_t>{};
}

namespace {

std::optional<std::vector<std::uint8_t>> FileBytesOf(const CBitmap& picture, PictureFormat format)
{
    if (!picture.HasPicture())
        return std::nullopt;
    try {
        std::vector<std::uint8_t> bytes = PictureFileBytes(picture, format);
        if (bytes.empty())
            return std::nullopt;
        return bytes;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

Failure EncodingFailed()
{
    return {Failure::Stage::Encoding, {}, std::nullopt};
}

}  // namespace

std::optional<Failure> SavePicture(const CBitmap& picture, const std::string& path, PictureFormat format,
                                   ReplaceMode mode)
{
    const auto bytes = FileBytesOf(picture, format);
    if (!bytes)
        return EncodingFailed();
    if (IsPathTooLong(path))
        return Failure{Failure::Stage::Creating, {}, CFileException(CFileException::badPath, ENAMETOOLONG, FullPath(path))};
    return ReplaceFileSafely(path, *bytes, mode);
}

std::optional<Failure> WritePictureToDescriptor(const CBitmap& picture, int fd, PictureFormat format,
                                                const std::string& name)
{
    const auto bytes = FileBytesOf(picture, format);
    if (!bytes)
        return EncodingFailed();
    CFile file(fd, name);
    if (auto error = file.Write(*bytes))
        return Failure{Failure::Stage::Writing, {}, std::move(error)};
    return std::nullopt;
}
