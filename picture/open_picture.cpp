#include "open_picture.h"

#include "bmp_reader.h"
#include "file.h"
#include "ota.h"
#include "path.h"

#include <algorithm>
#include <cerrno>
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

LoadOutcome Failed(Failure::Stage stage, ReaderError readerError, std::optional<CFileException> systemError = {})
{
    LoadOutcome outcome;
    outcome.failure = Failure{stage, readerError, std::move(systemError)};
    return outcome;
}

LoadOutcome DecodeOtaFile(std::span<const std::uint8_t> data)
{
    OtaDecoded decoded = DecodeOta(data);
    if (decoded.error != OtaError::None)
        return Failed(Failure::Stage::Decoding, decoded.error);
    return {std::move(decoded.picture), PictureFormat::Ota, std::nullopt};
}

LoadOutcome DecodeBmpFile(std::span<const std::uint8_t> data)
{
    BmpDecoded decoded = DecodeBmp(data);
    if (decoded.error != BmpError::None)
        return Failed(decoded.error == BmpError::TooLarge ? Failure::Stage::Size : Failure::Stage::Decoding,
                      decoded.error);
    return {std::move(decoded.picture), PictureFormat::Bmp, std::nullopt};
}

LoadOutcome DecodePicture(std::span<const std::uint8_t> data)
{
    return IsOta(data) ? DecodeOtaFile(data) : DecodeBmpFile(data);
}

// Closes the file (when it is ours) once its bytes are in, then decodes them.
LoadOutcome ReadPicture(CFile& file)
{
    FileBytes bytes = ReadPictureBytes(file);
    if (bytes.error)
        return Failed(Failure::Stage::Reading, {}, std::move(bytes.error));
    if (auto error = file.Close())
        return Failed(Failure::Stage::Reading, {}, std::move(error));
    return DecodePicture(bytes.data);
}

}  // namespace

LoadOutcome LoadPicture(const std::string& path)
{
    if (IsPathTooLong(path))
        return Failed(Failure::Stage::Opening, {}, CFileException(CFileException::badPath, ENAMETOOLONG, FullPath(path)));
    CFile file;
    if (auto error = file.OpenForReading(path))
        return Failed(Failure::Stage::Opening, {}, std::move(error));
    return ReadPicture(file);
}

LoadOutcome LoadPictureFromDescriptor(int fd, const std::string& name)
{
    CFile file(fd, name);
    return ReadPicture(file);
}
