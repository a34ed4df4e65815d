#include "open_picture.h"

#include "bmp_reader.h"
#include "file_source.h"
#include "netpbm_reader.h"
#include "ota.h"
#include "path.h"
#include "png_reader.h"
#include "tone.h"

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

// The first bytes of a file, no more than its kind of picture can need.
struct FileBytes {
    std::vector<std::uint8_t> data;
    bool ended = false;
    std::optional<FileError> error;
};

// Reads on until `bytes` holds `limit` bytes or the file ends, growing the
// buffer only as data arrives.
void ReadUpTo(CFile& file, FileBytes& bytes, std::size_t limit)
{
    constexpr std::size_t kFirstChunk = 4096;
    while (!bytes.ended && !bytes.error && bytes.data.size() < limit) {
        const std::size_t have = bytes.data.size();
        bytes.data.resize(std::min(limit, std::max(2 * have, kFirstChunk)));
        const ReadResult read = file.Read(std::span(bytes.data).subspan(have));
        bytes.ended = have + read.count < bytes.data.size();
        bytes.data.resize(have + read.count);
        bytes.error = read.error;
    }
}

LoadOutcome Failed(Failure::Stage stage, ReaderError readerError, std::optional<FileError> systemError = {})
{
    LoadOutcome outcome;
    outcome.failure = Failure{stage, readerError, std::move(systemError)};
    return outcome;
}

LoadOutcome SystemFailed(std::optional<FileError> error)
{
    return Failed(Failure::Stage::Reading, {}, std::move(error));
}

// Whether a reader refused the picture for its size (its own limit or the road's).
bool IsSizeLimit(BmpError error)
{
    return error == BmpError::TooLarge;
}

bool IsSizeLimit(PngError error)
{
    return error == PngError::TooLarge || error == PngError::InterlacedTooLarge;
}

bool IsSizeLimit(NetpbmError error)
{
    return error == NetpbmError::TooLarge;
}

template <typename Error>
LoadOutcome Outcome(Error error, CBitmap picture, PictureFormat format)
{
    if (error == Error::None)
        return {std::move(picture), format, std::nullopt};
    return Failed(IsSizeLimit(error) ? Failure::Stage::Size : Failure::Stage::Decoding, error);
}

// An OTA file is read whole and taken as it is stored; tone options then
// take its pixels as light.
LoadOutcome ReadOta(CFile& file, FileBytes& bytes, const ToneOptions& options)
{
    ReadUpTo(file, bytes, kOtaHeaderSize);
    ReadUpTo(file, bytes, OtaBytesNeeded(bytes.data));
    if (bytes.error)
        return SystemFailed(std::move(bytes.error));
    if (auto error = file.Close())
        return SystemFailed(std::move(error));
    OtaDecoded decoded = DecodeOta(bytes.data);
    if (decoded.error != OtaError::None)
        return Failed(Failure::Stage::Decoding, decoded.error);
    if (options == ToneOptions{})
        return {std::move(decoded.picture), PictureFormat::Ota, std::nullopt};
    CBitmap picture;
    ToneRoad road(picture, options);
    if (!FeedPicture(decoded.picture, road))
        return Failed(Failure::Stage::Size, {});
    return {std::move(picture), PictureFormat::Ota, std::nullopt};
}

// A BMP file is read whole, up to what a picture of the largest side the road
// takes can need.
LoadOutcome ReadBmpFile(CFile& file, FileBytes& bytes, const ToneOptions& options)
{
    CBitmap picture;
    ToneRoad road(picture, options);
    const int maxSide = road.MaxSourceSide();
    ReadUpTo(file, bytes, maxSide > CBitmap::kMaxSide ? kMaxBmpSourceFileSize : kMaxBmpFileSize);
    if (bytes.error)
        return SystemFailed(std::move(bytes.error));
    if (auto error = file.Close())
        return SystemFailed(std::move(error));
    const BmpError error = ReadBmp(bytes.data, road, maxSide);
    return Outcome(error, std::move(picture), PictureFormat::Bmp);
}

// PNG and netpbm files are read as they arrive; a failure of the system
// while they are read is told before the reader's own verdict.
template <typename Reader>
LoadOutcome ReadStreamed(CFile& file, const FileBytes& bytes, const ToneOptions& options, PictureFormat format,
                         Reader read)
{
    CBitmap picture;
    ToneRoad road(picture, options);
    FileSource source(file, bytes.data);
    const auto error = read(source, road, road.MaxSourceSide());
    if (source.Error())
        return SystemFailed(source.Error());
    if (auto closeError = file.Close())
        return SystemFailed(std::move(closeError));
    return Outcome(error, std::move(picture), format);
}

LoadOutcome ReadPicture(CFile& file, const ToneOptions& options)
{
    FileBytes bytes;
    ReadUpTo(file, bytes, 1);
    if (!bytes.data.empty() && bytes.data[0] != 0)
        ReadUpTo(file, bytes, kSignatureBytes);
    if (bytes.error)
        return SystemFailed(std::move(bytes.error));
    const std::optional<PictureFormat> format = PictureFormatOf(bytes.data);
    if (!format) {
        if (auto error = file.Close())
            return SystemFailed(std::move(error));
        return Failed(Failure::Stage::Decoding, {});
    }
    switch (*format) {
    case PictureFormat::Ota:
        return ReadOta(file, bytes, options);
    case PictureFormat::Bmp:
        return ReadBmpFile(file, bytes, options);
    case PictureFormat::Png:
        return ReadStreamed(file, bytes, options, *format, ReadPng);
    case PictureFormat::Pbm:
    case PictureFormat::Pgm:
    case PictureFormat::Ppm:
        break;
    }
    return ReadStreamed(file, bytes, options, *format, ReadNetpbm);
}

}  // namespace

std::optional<PictureFormat> PictureFormatOf(std::span<const std::uint8_t> firstBytes)
{
    if (firstBytes.empty())
        return std::nullopt;
    if (firstBytes[0] == 0)
        return PictureFormat::Ota;
    if (firstBytes.size() >= 2 && firstBytes[0] == 'B' && firstBytes[1] == 'M')
        return PictureFormat::Bmp;
    if (HasPngSignature(firstBytes))
        return PictureFormat::Png;
    if (!HasNetpbmSignature(firstBytes))
        return std::nullopt;
    switch (firstBytes[1]) {
    case '1': case '4': return PictureFormat::Pbm;
    case '2': case '5': return PictureFormat::Pgm;
    default: return PictureFormat::Ppm;
    }
}

LoadOutcome LoadPicture(const std::string& path, const ToneOptions& options)
{
    if (IsPathTooLong(path))
        return Failed(Failure::Stage::Opening, {}, FileError{FileOperation::Opening, FullPath(path), ENAMETOOLONG});
    CFile file;
    if (auto error = file.OpenForReading(path))
        return Failed(Failure::Stage::Opening, {}, std::move(error));
    return ReadPicture(file, options);
}

LoadOutcome LoadPictureFrom(CFile& file, const ToneOptions& options)
{
    return ReadPicture(file, options);
}
