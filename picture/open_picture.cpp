#include "open_picture.h"

#include "bmp_reader.h"
#include "file.h"
#include "ota.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace {

// The first bytes of a file, no more than its kind of picture can need.
struct FileBytes {
    std::vector<std::uint8_t> data;
    bool ended = false;
    std::optional<CFileException> error;
};

// Reads on until `bytes` holds `limit` bytes or the file ends, growing the
// buffer only as data arrives.
void ReadUpTo(CFile& file, FileBytes& bytes, std::size_t limit)
{
    constexpr std::size_t kFirstChunk = 4096;
    while (!bytes.ended && bytes.data.size() < limit) {
        const std::size_t have = bytes.data.size();
        bytes.data.resize(std::min(limit, std::max(2 * have, kFirstChunk)));
        const ReadResult read = file.Read(std::span(bytes.data).subspan(have));
        bytes.ended = have + read.count < bytes.data.size();
        bytes.data.resize(have + read.count);
        bytes.error = read.error;
    }
}

bool IsOta(std::span<const std::uint8_t> data)
{
    return !data.empty() && data[0] == 0;
}

// The first byte decides the kind; the name plays no part.
FileBytes ReadPictureBytes(CFile& file)
{
    FileBytes bytes;
    ReadUpTo(file, bytes, 1);
    if (IsOta(bytes.data)) {
        ReadUpTo(file, bytes, kOtaHeaderSize);
        ReadUpTo(file, bytes, OtaBytesNeeded(bytes.data));
    } else {
        ReadUpTo(file, bytes, kMaxBmpFileSize);
    }
    return bytes;
}

LoadOutcome Failed(std::string message, BoxStyle style)
{
    LoadOutcome outcome;
    outcome.failure = Failure{std::move(message), style};
    return outcome;
}

LoadOutcome FileFailed(const CFileException& error)
{
    return Failed(error.GetErrorMessage(), BoxStyle::Error);
}

LoadOutcome DecodeOtaFile(std::span<const std::uint8_t> data, const std::string& path)
{
    OtaDecoded decoded = DecodeOta(data);
    switch (decoded.error) {
    case OtaError::None:
        break;
    case OtaError::BadHeader:
        return Failed(FormatWithPath(messages::kErrorReadingFile, path), BoxStyle::Plain);
    case OtaError::CannotCreate:
        return Failed(std::string(messages::kFailedToCreateBitmap), BoxStyle::Plain);
    }
    return {std::move(decoded.picture), false, std::nullopt};
}

LoadOutcome DecodeBmpFile(std::span<const std::uint8_t> data, const std::string& path)
{
    BmpDecoded decoded = DecodeBmp(data);
    if (decoded.error == BmpError::TooLarge)
        return Failed(std::string(messages::kDimensionTooLarge), BoxStyle::Error);
    if (decoded.error != BmpError::None)
        return Failed(FormatWithPath(messages::kUnrecognizedFormat, path), BoxStyle::Plain);
    return {std::move(decoded.picture), true, std::nullopt};
}

LoadOutcome DecodePicture(std::span<const std::uint8_t> data, const std::string& path)
{
    return IsOta(data) ? DecodeOtaFile(data, path) : DecodeBmpFile(data, path);
}

// Closes the file (when it is ours) once its bytes are in, then decodes them.
LoadOutcome ReadPicture(CFile& file, const std::string& path)
{
    const FileBytes bytes = ReadPictureBytes(file);
    if (bytes.error)
        return FileFailed(*bytes.error);
    if (const auto error = file.Close())
        return FileFailed(*error);
    return DecodePicture(bytes.data, path);
}

}  // namespace

LoadOutcome LoadPicture(const std::string& path)
{
    const auto cannotOpen = [&] { return Failed(FormatWithPath(messages::kCannotOpenFile, path), BoxStyle::Plain); };
    if (IsPathTooLong(path))
        return cannotOpen();
    CFile file;
    if (file.OpenForReading(path))
        return cannotOpen();
    return ReadPicture(file, path);
}

LoadOutcome LoadPictureFromDescriptor(int fd, const std::string& name)
{
    CFile file(fd, name);
    return ReadPicture(file, name);
}
