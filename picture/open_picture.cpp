#include "open_picture.h"

#include "file_source.h"

namespace {

LoadOutcome Failed(Failure::Stage stage, ReaderError readerError, std::optional<FileError> systemError = {})
{
    LoadOutcome outcome;
    outcome.failure = Failure{stage, readerError, std::move(systemError)};
    return outcome;
}

// Serves failures of reading and of closing alike; a file that could not be opened is reported
// through Failed with its own stage.
LoadOutcome SystemFailed(std::optional<FileError> error)
{
    return Failed(Failure::Stage::Reading, {}, std::move(error));
}

// The file is read by its kind's reader through the tone road; a failure of
// the system while it is read is told before the reader's own verdict.
LoadOutcome ReadKind(CFile& file, const SourceBytes& first, const PictureKind& kind, const ToneOptions& options)
{
    CBitmap picture;
    ToneRoad road(picture, options);
    FileSource fileSource(file, first.data);
    MemorySource firstOnly(first.data);
    ByteSource& source = first.ended ? static_cast<ByteSource&>(firstOnly) : fileSource;
    const ReaderError error = kind.read(source, road, road.MaxSourceSide(), options.fit);
    if (fileSource.Error())
        return SystemFailed(fileSource.Error());
    if (auto closeError = file.Close())
        return SystemFailed(std::move(closeError));
    if (IsReaderSuccess(error))
        return {std::move(picture), kind.format, std::nullopt};
    return Failed(IsSizeLimit(error) ? Failure::Stage::Size : Failure::Stage::Decoding, error);
}

// The first bytes tell the kind: one byte when it alone does, else up to
// kSignatureBytes.
LoadOutcome ReadPicture(CFile& file, const ToneOptions& options)
{
    FileSource fileSource(file, {});
    SourceBytes first;
    ReadUpTo(fileSource, first, 1);
    if (!PictureFormatOf(first.data))
        ReadUpTo(fileSource, first, kSignatureBytes);
    if (fileSource.Error())
        return SystemFailed(fileSource.Error());
    const std::optional<PictureFormat> format = PictureFormatOf(first.data);
    if (!format) {
        if (auto error = file.Close())
            return SystemFailed(std::move(error));
        return Failed(Failure::Stage::Decoding, {});
    }
    return ReadKind(file, first, KindOf(*format), options);
}

}  // namespace

LoadOutcome LoadPicture(const std::string& path, const ToneOptions& options)
{
    CFile file;
    if (auto error = file.OpenForReading(path))
        return Failed(Failure::Stage::Opening, {}, std::move(error));
    return ReadPicture(file, options);
}

// Takes a file the caller has opened. After a success or a reader's refusal it has been closed;
// after a failed read no close is tried here.
LoadOutcome LoadPictureFrom(CFile& file, const ToneOptions& options)
{
    return ReadPicture(file, options);
}
