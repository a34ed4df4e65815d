// The converter under load: ten thousand files in one run, and two converters
// replacing the same output at once while a reader watches it.
#include "bmp_writer.h"
#include "ota.h"
#include "sample_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program. It must stay outside the unnamed namespace, where
// it would name a different variable with internal linkage.
extern char** environ;

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// Without MONOFRAME_BUILD_DIR the path is relative to the current folder: ./cli/monoframe-convert.
fs::path Converter()
{
    const char* build = std::getenv("MONOFRAME_BUILD_DIR");
    return fs::path(build ? build : ".") / "cli" / "monoframe-convert";
}

// Starts the converter with `arguments`, its standard error going to `errors`.
pid_t StartConverter(const std::vector<std::string>& arguments, const fs::path& errors)
{
    // `argv` holds bare pointers into this string and into `arguments`, so both must stay alive
    // and unchanged until posix_spawn returns.
    const std::string program = Converter().string();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // O_TRUNC empties the file at each start, so it holds the messages of the latest run alone and
    // an empty file means that run reported nothing.
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number directly. A failed start becomes -1, which WaitForExit
    // accepts and passes on as a failure.
    return error == 0 ? pid : -1;
}

int WaitForExit(pid_t pid)
{
    int status = 0;
    // The test for a negative pid comes first because waitpid(-1) would wait for any child, such
    // as the other converter. A child killed by a signal also gives -1, which no normal exit
    // status (0 to 255) can equal.
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A file that cannot be opened gives an empty result; the watching reader relies on this before
// the first output exists.
Bytes ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string ReadText(const fs::path& path)
{
    const Bytes bytes = ReadFile(path);
    return {bytes.begin(), bytes.end()};
}

void WriteFile(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing brings write errors to light here. A failed ASSERT leaves this helper only, and the
    // calling test goes on.
    ASSERT_TRUE(out.flush()) << path;
}

std::vector<fs::path> FolderEntries(const fs::path& folder)
{
    return {fs::directory_iterator(folder), fs::directory_iterator()};
}

class ConverterLoad : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "monoframe-load-XXXXXX").string();
        // mkdtemp replaces the X characters in `pattern` itself, so the string names the new
        // folder afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path m_folder;
};

TEST_F(ConverterLoad, ConvertsTenThousandFilesInOneRun)
{
    constexpr int kFiles = 10000;
    // Every fifth file is a BMP file; the others OTA files of many sizes.
    std::vector<std::string> arguments;
    // Runs parallel to `arguments`: entry i holds the bytes that converting input i must produce.
    std::vector<Bytes> expected;
    for (int i = 0; i < kFiles; ++i) {
        // Width changes fastest: i = 96 gives 97 x 1, i = 97 gives 1 x 2 and i = 100 gives 4 x 2.
        // Sizes repeat after 97 * 61 = 5917 files.
        const CBitmap picture = SamplePicture(1 + i % 97, 1 + i / 97 % 61);
        const bool bmp = i % 5 == 0;
        const fs::path input = m_folder / ("picture-" + std::to_string(i) + (bmp ? ".bmp" : ".ota"));
        WriteFile(input, bmp ? EncodeBmp(picture) : EncodeOta(picture));
        arguments.push_back(input.string());
        // The converter turns each format into the other, so a BMP input is expected to yield OTA
        // bytes and the reverse.
        expected.push_back(bmp ? EncodeOta(picture) : EncodeBmp(picture));
    }

    const auto start = std::chrono::steady_clock::now();
    const int status = WaitForExit(StartConverter(arguments, m_folder / "errors.txt"));
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(status, 0) << ReadText(m_folder / "errors.txt");

    int converted = 0;
    for (int i = 0; i < kFiles; ++i) {
        fs::path output = arguments[static_cast<std::size_t>(i)];
        output.replace_extension(i % 5 == 0 ? ".ota" : ".bmp");
        ASSERT_EQ(ReadFile(output), expected[static_cast<std::size_t>(i)]) << output;
        ++converted;
    }
    // 10000 inputs, 10000 outputs and errors.txt make 20001 entries.
    EXPECT_EQ(FolderEntries(m_folder).size(), 2u * kFiles + 1) << "no other file left behind";
    std::printf("converter load: %d files converted in one run in %.2f s\n", converted, took.count());
}

TEST_F(ConverterLoad, TwoConvertersReplacingOneOutputLeaveOneWholePicture)
{
    constexpr int kRounds = 150;
    const fs::path first = m_folder / "first.bmp";
    const fs::path second = m_folder / "second.bmp";
    // The output has a folder of its own, so inputs and error files do not disturb the count of
    // leftovers after each round.
    const fs::path output = m_folder / "out" / "picture.ota";
    fs::create_directory(output.parent_path());
    const CBitmap firstPicture = SamplePicture(255, 255);
    const CBitmap secondPicture = SamplePicture(254, 253);
    WriteFile(first, EncodeBmp(firstPicture));
    WriteFile(second, EncodeBmp(secondPicture));
    const Bytes firstOta = EncodeOta(firstPicture);
    const Bytes secondOta = EncodeOta(secondPicture);
    const std::string refusal = "monoframe-convert: Enable to creating file.\n";

    // A reader watches the output the whole time: whenever it is there it is
    // one of the two complete files, never a mix or a part.
    std::atomic<bool> done = false;
    std::atomic<int> torn = 0, reads = 0;
    std::thread reader([&] {
        while (!done) {
            const Bytes seen = ReadFile(output);
            // An empty read counts as the output not being there and is not judged.
            if (!seen.empty() && seen != firstOta && seen != secondOta)
                ++torn;
            ++reads;
        }
    });

    int bothSaved = 0;
    for (int round = 0; round < kRounds && !HasFailure(); ++round) {
        // Both are started before either is waited for, so that their work can overlap.
        const pid_t a = StartConverter({"--force", "-o", output.string(), first.string()}, m_folder / "a.txt");
        const pid_t b = StartConverter({"--force", "-o", output.string(), second.string()}, m_folder / "b.txt");
        const int statusA = WaitForExit(a);
        const int statusB = WaitForExit(b);
        // A converter may find the output held by the other and refuse it clearly.
        for (auto [status, errors] : {std::pair{statusA, m_folder / "a.txt"}, {statusB, m_folder / "b.txt"}}) {
            const std::string text = ReadText(errors);
            EXPECT_TRUE((status == 0 && text.empty()) || (status == 1 && text.find(refusal) != std::string::npos))
                << "round " << round << ": exit " << status << ", " << text;
        }
        // Adds one when both exit statuses are zero, for the printed summary.
        bothSaved += statusA == 0 && statusB == 0;
        const Bytes survivor = ReadFile(output);
        EXPECT_TRUE(survivor == firstOta || survivor == secondOta) << "round " << round << ": " << survivor.size() << " bytes";
        EXPECT_EQ(FolderEntries(output.parent_path()).size(), 1u) << "round " << round << ": a temporary file was left";
    }
    // The loop above checks with EXPECT because an early return would destroy a thread not yet
    // joined, which terminates the program.
    done = true;
    reader.join();
    EXPECT_EQ(torn, 0);
    std::printf("concurrent converters: %d rounds, both saved in %d, %d reads of the output, %d torn\n", kRounds,
                bothSaved, reads.load(), torn.load());
}

}  // namespace
