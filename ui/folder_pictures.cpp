#include "folder_pictures.h"

#include "file.h"
#include "path.h"
#include "picture_format.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <utility>

namespace {

// The key by which GLib (and so the file manager) orders file names.
std::string CollationKey(const std::string& name)
{
    const std::unique_ptr<char, decltype(&g_free)> display(g_filename_display_name(name.c_str()), &g_free);
    const std::unique_ptr<char, decltype(&g_free)> key(g_utf8_collate_key_for_filename(display.get(), -1), &g_free);
    return key.get();
}

bool IsPictureFile(const std::string& path)
{
    CFile file;
    if (file.OpenForReading(path))
        return false;
    std::array<std::uint8_t, kSignatureBytes> first{};
    const ReadResult read = file.Read(first);
    return !read.error && PictureFormatOf(std::span(first).first(read.count)).has_value();
}

using KeyedName = std::pair<std::string, std::string>;  // collation key, name

std::vector<KeyedName> KeyedNames(std::vector<std::string> names)
{
    std::vector<KeyedName> keyed;
    keyed.reserve(names.size());
    for (std::string& name : names)
        keyed.emplace_back(CollationKey(name), std::move(name));
    std::sort(keyed.begin(), keyed.end());
    return keyed;
}

std::vector<std::string> RegularFilesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (std::error_code typeError; it->is_regular_file(typeError))
            names.push_back(it->path().filename().string());
    return names;
}

}  // namespace

void SortAsFileManager(std::vector<std::string>& names)
{
    std::vector<KeyedName> keyed = KeyedNames(std::move(names));
    names.clear();
    for (KeyedName& entry : keyed)
        names.push_back(std::move(entry.second));
}

std::optional<std::string> NeighbourPicture(const std::string& path, FolderStep step)
{
    const std::filesystem::path current(FullPath(path));
    const std::filesystem::path folder = current.parent_path();
    const std::vector<KeyedName> entries = KeyedNames(RegularFilesIn(folder));
    const KeyedName here(CollationKey(current.filename().string()), current.filename().string());
    const auto after = std::upper_bound(entries.begin(), entries.end(), here);
    const auto before = std::lower_bound(entries.begin(), entries.end(), here);
    if (step == FolderStep::Next) {
        for (auto it = after; it != entries.end(); ++it)
            if (IsPictureFile((folder / it->second).string()))
                return (folder / it->second).string();
    } else {
        for (auto it = std::make_reverse_iterator(before); it != entries.rend(); ++it)
            if (IsPictureFile((folder / it->second).string()))
                return (folder / it->second).string();
    }
    return std::nullopt;
}
