#pragma once

// What the tests of a command-line program share: its files, its pictures and
// a run of the real binary.
#include "bitmap.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

inline Bytes ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline std::string ReadText(const std::filesystem::path& path)
{
    const Bytes bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Black and white at random, the same for the same size.
inline CBitmap RandomPicture(int width, int height)
{
    std::mt19937 random(static_cast<unsigned>(width * 256 + height));
    CBitmap picture;
    EXPECT_TRUE(picture.CreateBitmap(width, height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetPixel(x, y, random() % 2 == 0);
    return picture;
}

struct Outcome {
    int status = -1;  // -1 when a signal ended the program
    std::string out;
    std::string err;
};

// Runs `program` with `arguments` in `folder`, standard input from `in`, and
// standard output to `out` (read back unless `keepOut` is false) and standard
// error to `err`. A program still running after a minute is ended.
inline Outcome RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& folder, const std::filesystem::path& in,
                          const std::filesystem::path& out, const std::filesystem::path& err, bool keepOut = true)
{
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const auto redirect = [](const std::filesystem::path& path, int flags, int fd) {
        const int opened = ::open(path.c_str(), flags, 0644);
        return opened >= 0 && ::dup2(opened, fd) == fd;
    };
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(60);
        const bool redirected = ::chdir(folder.c_str()) == 0 && redirect(in, O_RDONLY, STDIN_FILENO) &&
                                redirect(out, O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO) &&
                                redirect(err, O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);
        if (redirected)
            ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << program << " ended by signal " << WTERMSIG(status);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, keepOut ? ReadText(out) : "", ReadText(err)};
}

// A command line and what the program must answer: its exit status, the
// beginning of its standard output (empty: none at all) and its standard error.
struct CommandCase {
    std::vector<std::string> arguments;
    int status;
    std::string out;
    std::string err;
};

template <typename Run>
void ExpectAnswers(Run run, const std::vector<CommandCase>& cases)
{
    for (const CommandCase& c : cases) {
        const Outcome outcome = run(c.arguments);
        const std::string label = testing::PrintToString(c.arguments);
        EXPECT_EQ(outcome.status, c.status) << label;
        EXPECT_EQ(outcome.out.substr(0, c.out.size()), c.out) << label;
        EXPECT_EQ(outcome.out.empty(), c.out.empty()) << label;
        EXPECT_EQ(outcome.err, c.err) << label;
    }
}
