#include "output_kind.h"

#include "path.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

constexpr std::array kOutputKinds{PictureFormat::Ota, PictureFormat::Bmp, PictureFormat::Png, PictureFormat::Pbm};

std::string Lowercase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::optional<PictureFormat> ParseOutputKind(std::string_view name)
{
    for (const PictureFormat kind : kOutputKinds)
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

PictureFormat ChosenOutputKind(std::optional<PictureFormat> to, const std::optional<std::string>& output,
                               PictureFormat source)
{
    if (to)
        return *to;
    if (output)
        if (const std::optional<PictureFormat> named = OutputKindOfName(*output))
            return *named;
    return ConvertedFormat(source);
}

std::string OutputKindNames()
{
    std::string names;
    for (const PictureFormat kind : kOutputKinds) {
        if (!names.empty())
            names += kind == kOutputKinds.back() ? " and " : ", ";
        names += "'" + std::string(ExtensionOf(kind)) + "'";
    }
    return names;
}
