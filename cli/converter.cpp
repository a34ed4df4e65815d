#include "converter.h"

#include "file_system.h"
#include "open_picture.h"
#include "output_kind.h"
#include "path.h"
#include "properties.h"
#include "save_picture.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#ifndef MONOFRAME_VERSION
#error "MONOFRAME_VERSION must come from the build"
#endif

namespace {

constexpr std::string_view kProgram = "monoframe-convert";
constexpr std::string_view kStandardInput = "standard input";
constexpr std::string_view kStandardOutput = "standard output";

constexpr std::string_view kHelp =
    R"(Usage: monoframe-convert [OPTION]... FILE...
  or:  monoframe-convert --info FILE...
Convert each FILE to a one-bit picture of another kind. The content of a file
decides its kind, not its name: an OTA bitmap (its first byte is 0), or a BMP,
PNG or netpbm (PBM, PGM, PPM) picture. Without --to or an -o name that names
a kind, an OTA bitmap becomes a 24-bit BMP file and every other kind an OTA
bitmap. Pictures are at most 255x255 pixels, unless --fit is given.

The output goes beside FILE, with its extension replaced by the kind's (or
added when it has none). An existing file is never replaced without --force.
With FILE '-', standard input is read and the output goes to standard output
unless -o is given.

  -o, --output=OUTPUT  write to OUTPUT (one FILE only); '-' is standard output;
                         an extension .ota, .bmp, .png or .pbm chooses the kind
      --to=KIND        write KIND: ota, bmp, png or pbm (one-bit PBM, P4)
      --fit=WxH        scale the picture, keeping its proportions, to the
                         largest size within W x H (each 1 to 255) and centre
                         it on a white W x H picture; reducing averages the
                         pixels covered, enlarging repeats pixels; pictures up
                         to 16384x16384 pixels are taken (BMP: 4096x4096)
      --threshold=N    make black each pixel darker than grey level N, 0 to
                         255 (by default 128: 0.299 R + 0.587 G + 0.114 B
                         below 128 is black)
      --dither[=KIND]  spread each pixel's error from black or white over the
                         pixels to its right and below: floyd-steinberg (the
                         default) or atkinson (more contrast)
      --invert         swap black and white in the output, margins included
      --force          replace an output file that already exists
      --info           print each picture's dimension, OTA size and kind
                         instead of converting; with several files, each after
                         its name
      --help           display this help and exit
      --version        output version information and exit

With none of --fit, --threshold, --dither and --invert, every picture keeps
its size and pixels exactly as the black-and-white rule above makes them.

A picture is never written to a terminal. Messages go to standard error as
'monoframe-convert: FILE: WHAT: REASON', naming the file they are about
('standard input' and 'standard output' for '-'), what failed and why: the
system's words for its error, or why the file is not a picture of its kind.
After a failure the next FILE is converted.

Exit status is 0 if every file succeeded, 1 if any failed, 2 on a usage error.
)";

void Report(std::string_view message)
{
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(kProgram.size()), kProgram.data(),
                 static_cast<int>(message.size()), message.data());
}

void Print(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
}

bool IsStandardStream(const std::string& name)
{
    return name == "-";
}

// The system's words for an error, or ours where the refusal was ours.
std::string SystemReason(const FileError& error)
{
    switch (error.number) {
    case EBUSY:
    case EWOULDBLOCK:
        return "locked by another program";
    case kNotRegularFile:
        return "not a regular file";
    default:
        return error.number != 0 ? std::strerror(error.number) : "unknown error";
    }
}

std::string Line(std::string_view name, std::string_view what, std::string_view reason = {})
{
    std::string line = std::string(name) + ": " + std::string(what);
    if (!reason.empty())
        line += ": " + std::string(reason);
    return line;
}

constexpr std::string_view kExistsUseForce = "File exists; use --force to replace it";
// A picture's bytes would only garble a terminal.
constexpr std::string_view kNotToATerminal =
    "is a terminal; a picture is not written there (use -o FILE or redirect standard output)";

// The line that tells a failure about the file the user named `name`, read
// through the tone road that `tone` asks for.
std::string FailureLine(const Failure& failure, std::string_view name, const ToneOptions& tone = {})
{
    const std::string reason = failure.systemError ? SystemReason(*failure.systemError) : std::string();
    switch (failure.stage) {
    case Failure::Stage::Opening:
        return Line(name, "cannot open file", reason);
    case Failure::Stage::Reading:
        return Line(name, "read error", reason);
    case Failure::Stage::Decoding:
        if (ReaderErrorOf<OtaError>(failure))
            return Line(name, "error reading file", DescribeReaderError(failure.readerError));
        return Line(name, "unrecognized file format", DescribeReaderError(failure.readerError));
    case Failure::Stage::Size:
        if (tone.fit)
            return Line(name, "the picture is too large to be fitted: at most " + std::to_string(kMaxSourceSide) + "x" +
                                  std::to_string(kMaxSourceSide) + " pixels, or " + std::to_string(kMaxBmpSourceSide) +
                                  "x" + std::to_string(kMaxBmpSourceSide) + " from a BMP file");
        return Line(name, "the bitmap dimension must be less than or equal to 255x255 pixels");
    case Failure::Stage::Encoding:
        return Line(name, "cannot create file", "out of memory");
    case Failure::Stage::Creating:
        if (failure.systemError && failure.systemError->number == EEXIST)
            return Line(name, kExistsUseForce);
        return Line(name, "cannot create file", reason);
    case Failure::Stage::Writing:
        break;
    }
    return Line(name, "write error", reason);
}

// How messages name a file given on the command line.
std::string_view InputName(const std::string& file)
{
    return IsStandardStream(file) ? kStandardInput : std::string_view(file);
}

std::string_view OutputName(const std::string& file)
{
    return IsStandardStream(file) ? kStandardOutput : std::string_view(file);
}

LoadOutcome Load(const std::string& file, const ToneOptions& tone = {})
{
    if (IsStandardStream(file)) {
        CFile input(StandardStream::Input, std::string(kStandardInput));
        return LoadPictureFrom(input, tone);
    }
    return LoadPicture(file, tone);
}

// Writes the picture straight to an open stream (standard output, a device,
// a pipe), which is never a terminal; the line to report on failure.
std::optional<std::string> WriteToStream(const CBitmap& picture, PictureFormat format, CFile& stream,
                                         std::string_view name)
{
    if (stream.IsTerminal())
        return Line(name, kNotToATerminal);
    if (const auto failure = WritePictureTo(picture, stream, format))
        return FailureLine(*failure, name);
    return std::nullopt;
}

// Writes the picture where `output` says, refusing to replace a file unless
// `force`, and never the file it was read from; the line to report on failure.
std::optional<std::string> Save(const CBitmap& picture, PictureFormat format, const std::string& input,
                                const std::string& output, bool force)
{
    std::optional<Failure> failure;
    if (IsStandardStream(output)) {
        CFile stream(StandardStream::Output, std::string(kStandardOutput));
        return WriteToStream(picture, format, stream, kStandardOutput);
    } else if (const FileKind kind = KindOf(output);
               kind != FileKind::Missing && !IsStandardStream(input) && IsSameFile(input, output)) {
        return Line(output, "output is the file being converted; it is not replaced");
    } else if (kind == FileKind::Folder) {
        return Line(output, "cannot create file", std::strerror(EISDIR));
    } else if (kind == FileKind::Stream) {
        // A device or a pipe has no content to lose: no replace question.
        CFile stream;
        if (const auto error = stream.OpenForWriting(output))
            return FailureLine(Failure{Failure::Stage::Creating, {}, *error}, output);
        return WriteToStream(picture, format, stream, output);
    } else if (kind != FileKind::Missing && !force) {
        return Line(output, kExistsUseForce);
    } else {
        // Without --force a file that appears meanwhile is kept as well.
        failure = SavePicture(picture, output, format,
                              force ? ReplaceMode::ReplaceExisting : ReplaceMode::KeepExisting);
    }
    if (failure)
        return FailureLine(*failure, OutputName(output));
    return std::nullopt;
}

bool ConvertAll(const ConvertRequest& request)
{
    bool allSucceeded = true;
    for (const std::string& input : request.files) {
        const LoadOutcome loaded = Load(input, request.tone);
        if (!loaded.Succeeded()) {
            Report(FailureLine(*loaded.failure, InputName(input), request.tone));
            allSucceeded = false;
            continue;
        }
        const PictureFormat format = ChosenOutputKind(request.to, request.output, loaded.format);
        const std::string output = request.output        ? *request.output
                                   : IsStandardStream(input) ? std::string("-")
                                                             : OutputPathFor(input, format);
        if (const auto message = Save(loaded.picture, format, input, output, request.force)) {
            Report(*message);
            allSucceeded = false;
        }
    }
    return allSucceeded;
}

bool PrintInfoAll(const std::vector<std::string>& files)
{
    bool allSucceeded = true;
    bool printedAny = false;
    for (const std::string& input : files) {
        const LoadOutcome loaded = Load(input);
        if (!loaded.Succeeded()) {
            Report(FailureLine(*loaded.failure, InputName(input)));
            allSucceeded = false;
            continue;
        }
        if (files.size() > 1) {
            Print(printedAny ? "\n" : "");
            Print(InputName(input));
            Print(":\n");
        }
        Print(PropertiesText(loaded.picture));
        Print("\nKind: ");
        Print(NameOf(loaded.format));
        Print("\n");
        printedAny = true;
    }
    return allSucceeded;
}

int FinishStandardOutput(int status)
{
    if (std::fflush(stdout) != 0) {
        Report(Line(kStandardOutput, "write error", std::strerror(errno)));
        return 1;
    }
    if (std::ferror(stdout)) {
        Report(Line(kStandardOutput, "write error"));
        return 1;
    }
    return status;
}

}  // namespace

std::string OutputPathFor(const std::string& input, PictureFormat format)
{
    return input.substr(0, ExtensionStart(input)) + "." + std::string(ExtensionOf(format));
}

int RunConverter(const ConvertArguments& arguments)
{
    if (arguments.usageError) {
        Report(*arguments.usageError);
        std::fprintf(stderr, "Try '%.*s --help' for more information.\n", static_cast<int>(kProgram.size()),
                     kProgram.data());
        return 2;
    }
    const ConvertRequest& request = arguments.request;
    switch (request.action) {
    case ConvertRequest::Action::Help:
        Print(kHelp);
        return FinishStandardOutput(0);
    case ConvertRequest::Action::Version:
        Print("monoframe-convert (Monoframe) " MONOFRAME_VERSION "\n");
        return FinishStandardOutput(0);
    case ConvertRequest::Action::Info:
    case ConvertRequest::Action::Convert:
        break;
    }
    const bool allSucceeded =
        request.action == ConvertRequest::Action::Info ? PrintInfoAll(request.files) : ConvertAll(request);
    return FinishStandardOutput(allSucceeded ? 0 : 1);
}
