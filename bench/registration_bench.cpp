// Cost of the file-type registration that every start of the program runs:
// the usual start, where everything is already in place, and a first start.
#include "register_file_type.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdlib.h>
#include <unistd.h>

namespace {

RegistrationPlaces TemporaryPlaces(const std::filesystem::path& root)
{
    return {std::filesystem::read_symlink("/proc/self/exe").string(), (root / "data").string(),
            (root / "config").string()};
}

std::filesystem::path MakeRoot()
{
    char pattern[] = "/tmp/monoframe-bench-XXXXXX";
    return mkdtemp(pattern) ? std::filesystem::path(pattern) : std::filesystem::path();
}

void AlreadyRegistered(benchmark::State& state)
{
    const std::filesystem::path root = MakeRoot();
    const RegistrationPlaces places = TemporaryPlaces(root);
    RegisterFileTypeAt(places);
    for (auto _ : state)
        benchmark::DoNotOptimize(RegisterFileTypeAt(places));
    std::filesystem::remove_all(root);
}
BENCHMARK(AlreadyRegistered)->Unit(benchmark::kMillisecond);

// Includes the desktop's cache tools, which a first start runs.
void FirstRegistration(benchmark::State& state)
{
    const std::filesystem::path root = MakeRoot();
    const RegistrationPlaces places = TemporaryPlaces(root);
    for (auto _ : state) {
        std::filesystem::remove_all(root / "data");
        std::filesystem::remove_all(root / "config");
        benchmark::DoNotOptimize(RegisterFileTypeAt(places));
    }
    std::filesystem::remove_all(root);
}
BENCHMARK(FirstRegistration)->Unit(benchmark::kMillisecond);

}  // namespace
