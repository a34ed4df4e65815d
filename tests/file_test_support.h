/*
 * Gives file tests a place to work in and a way to make the file layer fail. The folder guards
 * undo their work when they go out of scope, so a guard that enters a scratch folder must be made
 * after it. DeepFile enters its folder through such a guard, which changes the current folder of
 * the whole process for that time. FailOneCall puts counting wrappers round the system calls; a
 * test can raise its number from 0 until Reached() is false and so fail each call of an action in
 * turn.
 */
#pragma once

#include "bitmap.h"
#include "posix/system_calls.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// A fresh folder under the temporary folder, removed with all it holds.
class ScratchFolder {
public:
    ScratchFolder()
    {
        // mkdtemp writes the unique name over the X's in the string's own buffer, so `pattern`
        // holds the real path afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "monoframe-test-XXXXXX").string();
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        m_path = pattern;
    }
    ~ScratchFolder() { std::filesystem::remove_all(m_path); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

    std::string Write(const std::string& name, const Bytes& bytes) const
    {
        const std::string path = *this / name;
        // The stream is a temporary, closed at the end of this statement, so the bytes are written
        // out before the path is returned.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    std::set<std::string> Entries() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_path))
            names.insert(entry.path().filename().string());
        return names;
    }

private:
    std::string m_path;
};

// Works in `folder` for its lifetime.
class ScopedCurrentFolder {
public:
    explicit ScopedCurrentFolder(const std::string& folder) : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~ScopedCurrentFolder() { std::filesystem::current_path(m_previous); }
    ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
    ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

private:
    std::filesystem::path m_previous;
};

// A file whose full path has exactly `length` bytes, below `root` in folders
// named with two-byte characters, so that bytes and characters differ. The
// folders' path always fits the system's limit; the file's may not, so it is
// made and removed from within its folder.
class DeepFile {
public:
    // `length` must exceed the size of `root` by at least 2, or no name is left. With a root of 20
    // bytes and a length of 300, one 200-byte part is added (20 + 222 < 300), the folder has 221
    // bytes, and the name gets 300 - 221 - 1 = 78.
    DeepFile(const std::string& root, std::size_t length, const Bytes& contents) : m_folder(root)
    {
        std::string part;
        for (int i = 0; i < 100; ++i)
            part += "\xC3\xA9";
        constexpr std::size_t kShortestName = 20;
        // Stopping here keeps the name at 221 bytes or less, within the usual limit of 255 for one
        // name.
        while (m_folder.size() + 1 + part.size() + 1 + kShortestName < length)
            m_folder += "/" + part;
        std::filesystem::create_directories(m_folder);
        m_name = std::string(length - m_folder.size() - 1, 'n');
        ScopedCurrentFolder inFolder(m_folder);
        std::ofstream(m_name, std::ios::binary).write(reinterpret_cast<const char*>(contents.data()),
                                                      static_cast<std::streamsize>(contents.size()));
    }
    // The folders stay behind, for the owner of `root` to remove.
    ~DeepFile()
    {
        ScopedCurrentFolder inFolder(m_folder);
        std::filesystem::remove(m_name);
    }
    DeepFile(const DeepFile&) = delete;
    DeepFile& operator=(const DeepFile&) = delete;

    const std::string& Folder() const { return m_folder; }
    const std::string& Name() const { return m_name; }
    std::string Path() const { return m_folder + "/" + m_name; }

private:
    std::string m_folder;
    std::string m_name;
};

// A file that cannot be opened gives no bytes, just as an empty one does.
inline Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A picture with an irregular black-and-white pattern.
inline CBitmap PatternPicture(int width, int height)
{
    CBitmap picture;
    EXPECT_TRUE(picture.CreateBitmap(width, height));
    // The sum is a multiple of 5 just when x - y is: (5, 0) gives 35 and (1, 6) gives 25, both
    // set, while (1, 0) gives 7 and stays clear.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetPixel(x, y, (x * 7 + y * 3) % 5 == 0 || x == y);
    return picture;
}

// The count includes the descriptor that the listing itself holds open, so compare two counts and
// don't read one alone.
inline std::size_t OpenDescriptorCount()
{
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}));
}

// For its lifetime, the system call with number `failAt` (counting every call
// of the file layer from 0) fails with EIO; a failing close still closes.
class FailOneCall {
public:
    explicit FailOneCall(int failAt) : m_failAt(failAt), m_scope(Calls()) {}
    // Whether the call was reached, so that it failed.
    bool Reached() const { return m_calls > m_failAt; }

private:
    // Counts the call as well as testing it, so a wrapper must ask exactly once. With m_failAt 2
    // the third call is due, and m_calls is then 3, which makes Reached() true.
    bool Due() { return m_calls++ == m_failAt; }

    template <typename Call>
    void FailWhenDue(Call& call)
    {
        // `real` is copied before `call` is overwritten; otherwise the wrapper would call itself.
        // It also holds `this`, so the object must stay where it is.
        call = [this, real = call](auto... args) {
            using Result = decltype(real(args...));
            if (!Due())
                return real(args...);
            errno = EIO;
            if constexpr (std::is_pointer_v<Result>)
                return Result(nullptr);
            else
                return Result(-1);
        };
    }

    SystemCalls Calls()
    {
        SystemCalls calls = RealSystemCalls();
        FailWhenDue(calls.open);
        FailWhenDue(calls.read);
        FailWhenDue(calls.write);
        FailWhenDue(calls.fsync);
        FailWhenDue(calls.flock);
        FailWhenDue(calls.fstat);
        FailWhenDue(calls.stat);
        FailWhenDue(calls.lstat);
        FailWhenDue(calls.mkdir);
        FailWhenDue(calls.renameNoReplace);
        FailWhenDue(calls.link);
        FailWhenDue(calls.fchmod);
        FailWhenDue(calls.fchown);
        FailWhenDue(calls.readlink);
        FailWhenDue(calls.rename);
        FailWhenDue(calls.unlink);
        FailWhenDue(calls.getcwd);
        // The real close comes first, so that a failure made here leaks no descriptor, and errno
        // is set after it so that the real call cannot overwrite it.
        calls.close = [this, real = calls.close](int fd) {
            const int result = real(fd);
            if (!Due())
                return result;
            errno = EIO;
            return -1;
        };
        return calls;
    }

    int m_failAt;
    int m_calls = 0;
    // Declared last: the number and the counter are ready before the wrappers are installed, and
    // outlive them.
    ScopedSystemCalls m_scope;
};
