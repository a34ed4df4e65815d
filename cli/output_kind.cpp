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
    const std::string extension = path.substr(ExtensionStart(path));
    if (extension.size() < 2)
        return std::nullopt;
    return ParseOutputKind(Lowercase(extension.substr(1)));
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
