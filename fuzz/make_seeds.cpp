// Writes the seed corpora of the fuzz targets into the folder given:
// <folder>/<target>/<name>, one small valid input of every kind per file.
#include "files.h"
#include "sample_files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

Bytes Arguments(const std::vector<std::string>& arguments)
{
    Bytes bytes;
    for (const std::string& argument : arguments) {
        if (&argument != &arguments.front())
            bytes.push_back(0);
        bytes.insert(bytes.end(), argument.begin(), argument.end());
    }
    return bytes;
}

// False when a file could not be written.
bool WriteSeeds(const fs::path& root)
{
    bool ok = true;
    for (const SampleFile& f : SampleOtaFiles())
        for (const char* target : {"ota", "open"})
            ok = WriteBytes(root / target / (f.name + ".ota"), f.bytes) && ok;
    for (const SampleFile& f : SampleBmpFiles())
        for (const char* target : {"bmp", "open"})
            ok = WriteBytes(root / target / (f.name + ".bmp"), f.bytes) && ok;
    for (const SampleFile& f : SamplePngFiles())
        for (const char* target : {"png", "open"})
            ok = WriteBytes(root / target / (f.name + ".png"), f.bytes) && ok;
    for (const SampleFile& f : SampleNetpbmFiles())
        for (const char* target : {"netpbm", "open"})
            ok = WriteBytes(root / target / (f.name + ".pnm"), f.bytes) && ok;

    // A thumbnail's seeds: the size in two bytes (low byte first), then the
    // file; each picture enlarged, and reduced.
    for (const SampleFile& f : SampleOtaFiles()) {
        for (const std::uint8_t side : {std::uint8_t{200}, std::uint8_t{40}}) {
            Bytes seed(2 + f.bytes.size());
            seed[0] = side;
            std::copy(f.bytes.begin(), f.bytes.end(), seed.begin() + 2);
            ok = WriteBytes(root / "thumbnail" / (f.name + "-at-" + std::to_string(side) + ".ota"), seed) && ok;
        }
    }

    const std::vector<std::pair<const char*, std::vector<std::string>>> commandLines{
        {"none", {}},
        {"file", {"picture.ota"}},
        {"two-files", {"first.ota", "second.bmp"}},
        {"blanks", {"my pictures/logo.ota"}},
        {"print", {"/p", "picture.ota"}},
        {"print-to", {"-pt", "picture.ota", "printer", "driver", "port"}},
        {"dde", {"/dde"}},
        {"register", {"picture.ota", "-REGSERVER"}},
        {"unregister-per-user", {"/unregserverperuser", "picture.ota"}},
        {"other-switches", {"/Embedding", "-Automation", "picture.ota"}},
        {"empty-argument", {"", "picture.ota"}},
    };
    for (const auto& [name, arguments] : commandLines)
        ok = WriteBytes(root / "command_line" / name, Arguments(arguments)) && ok;

    // The fitting road: options, box, threshold level, source sides, levels.
    const std::vector<std::pair<const char*, Bytes>> fits{
        {"nothing-asked", {0, 0, 0, 0, 7, 0, 3, 0, 0, 100, 200, 255, 127, 128}},
        {"threshold-invert", {8 | 16, 0, 0, 90, 4, 0, 4, 0, 0, 80, 90, 100, 250}},
        {"fit-phone-floyd-steinberg", {1 | 2, 83, 47, 0, 87, 2, 31, 1, 0, 60, 120, 180, 240, 30}},
        {"fit-enlarge-atkinson-invert", {1 | 2 | 4 | 8, 95, 64, 0, 9, 0, 5, 0, 10, 127, 128, 200}},
        {"one-bit-dithered", {2 | 32, 0, 0, 0, 12, 0, 6, 0, 1, 0, 0, 1, 1, 1, 0, 1}},
        {"too-large-unfitted", {0, 0, 0, 0, 0, 1, 10, 0, 50}},
    };
    for (const auto& [name, bytes] : fits)
        ok = WriteBytes(root / "fit" / name, bytes) && ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    if (!WriteSeeds(argv[1])) {
        std::fprintf(stderr, "%s: cannot write the seeds\n", argv[0]);
        return 1;
    }
    return 0;
}
