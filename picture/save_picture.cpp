#include "save_picture.h"

#include "bmp_writer.h"
#include "file.h"
#include "ota.h"

#include <new>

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

}  // namespace

std::optional<Failure> SavePicture(const CBitmap& picture, const std::string& path, bool asOta)
{
    const auto bytes = FileBytesOf(picture, asOta);
    if (!bytes)
        return FailedToCreate();
    if (IsPathTooLong(path))
        return CannotCreate();
    if (const auto failure = ReplaceFileSafely(path, *bytes))
        return failure->stage == ReplaceFailure::Creating ? CannotCreate() : FileFailure(failure->error);
    return std::nullopt;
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
