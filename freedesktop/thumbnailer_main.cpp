// monoframe-thumbnailer: a freedesktop.org thumbnailer of OTA pictures. File
// managers run it on whatever arrives in a folder, so it reads only regular
// files and stops itself when it takes long or grows large.
#include "thumbnailer.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>

#ifndef MONOFRAME_VERSION
#error "MONOFRAME_VERSION must come from the build"
#endif

namespace {

constexpr std::string_view kProgram = "monoframe-thumbnailer";
// A thumbnail takes about a millisecond; a file that keeps a read waiting this
// long (a stalled network folder) gets none.
constexpr unsigned kSecondsAllowed = 10;
// Many times what the largest thumbnail needs.
constexpr rlim_t kAddressSpaceAllowed = rlim_t{256} << 20;

void Report(std::string_view name, std::string_view reason)
{
    std::fprintf(stderr, "%.*s: %.*s: %.*s\n", static_cast<int>(kProgram.size()), kProgram.data(),
                 static_cast<int>(name.size()), name.data(), static_cast<int>(reason.size()), reason.data());
}

void LimitResources()
{
    alarm(kSecondsAllowed);
#ifndef __SANITIZE_ADDRESS__  // the sanitizer's shadow memory takes terabytes of address space
    const rlimit addressSpace{kAddressSpaceAllowed, kAddressSpaceAllowed};
    setrlimit(RLIMIT_AS, &addressSpace);
#endif
}

int Run(const ThumbnailRequest& request)
{
    LimitResources();
    const ThumbnailOutcome thumbnail = MakeThumbnail(request);
    if (!thumbnail.failure.empty()) {
        Report(request.input, thumbnail.failure);
        return 1;
    }
    // Once the thumbnail is made, the alarm can no longer end the process
    // between writing and putting the file in place.
    alarm(0);
    if (const auto failure = WriteThumbnail(request, thumbnail.png)) {
        Report(request.output, *failure);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const ThumbnailerCommand command = ParseThumbnailerArguments({argv + 1, argv + argc});
    if (const auto* request = std::get_if<ThumbnailRequest>(&command))
        return Run(*request);
    if (std::holds_alternative<ThumbnailerHelp>(command)) {
        std::fwrite(kThumbnailerHelp.data(), 1, kThumbnailerHelp.size(), stdout);
        return 0;
    }
    if (std::holds_alternative<ThumbnailerVersion>(command)) {
        std::printf("%.*s (Monoframe) %s\n", static_cast<int>(kProgram.size()), kProgram.data(), MONOFRAME_VERSION);
        return 0;
    }
    std::fprintf(stderr, "%.*s: %s\nTry '%.*s --help' for more information.\n", static_cast<int>(kProgram.size()),
                 kProgram.data(), std::get<ThumbnailerUsageError>(command).message.c_str(),
                 static_cast<int>(kProgram.size()), kProgram.data());
    return 2;
}
