#include "output_kind.h"

#include "path.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

std::string Lowercase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A file name's extension without the dot, in lower case; empty when none.
std::string ExtensionOfName(const std::string& path)
{
    const std::string extension = path.substr(ExtensionStart(path));
    return extension.size() < 2 ? std::string() : Lowercase(extension.substr(1));
}

}  // namespace

std::vector<PictureFormat> WrittenKinds()
{
    std::vector<PictureFormat> kinds;
    for (const PictureKind& kind : PictureKinds())
        if (kind.write)
            kinds.push_back(kind.format);
    return kinds;
}

std::optional<PictureFormat> ParseOutputKind(std::string_view name)
{
    for (const PictureFormat kind : WrittenKinds())
        if (ExtensionOf(kind) == name)
            return kind;
    return std::nullopt;
}

std::optional<PictureFormat> OutputKindOfName(const std::string& path)
{
    const std::string extension = ExtensionOfName(path);
    if (extension.empty())
        return std::nullopt;
    return ParseOutputKind(extension);
}

std::optional<PictureFormat> ReadOnlyKindOfName(const std::string& path)
{
    const std::string extension = ExtensionOfName(path);
    if (extension.empty())
        return std::nullopt;
    std::optional<PictureFormat> readOnly;
    for (const PictureKind& kind : PictureKinds()) {
        if (std::ranges::find(kind.extensions, extension) == kind.extensions.end())
            continue;
        if (kind.write)
            return std::nullopt;
        if (!readOnly)
            readOnly = kind.format;
    }
    return readOnly;
}

PictureFormat ChosenOutputKind(std::optional<PictureFormat> to, const std::optional<FileOrStream>& output,
                               PictureFormat source)
{
    if (to)
        return *to;
    if (const std::string* path = output ? std::get_if<std::string>(&*output) : nullptr)
        if (const std::optional<PictureFormat> named = OutputKindOfName(*path))
            return *named;
    return ConvertedFormat(source);
}

std::string OutputKindNames()
{
    const std::vector<PictureFormat> kinds = WrittenKinds();
    std::string names;
    for (const PictureFormat kind : kinds) {
        if (!names.empty())
            names += kind == kinds.back() ? " and " : ", ";
        names += "'" + std::string(ExtensionOf(kind)) + "'";
    }
    return names;
}
