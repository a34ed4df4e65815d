#pragma once

#include <string>
#include <string_view>

// How a failure is shown: a plain OK box (which carries the exclamation icon)
// or a box with the error icon.
enum class BoxStyle { Plain, Error };

struct Failure {
    std::string message;
    BoxStyle style = BoxStyle::Plain;

    friend bool operator==(const Failure&, const Failure&) = default;
};

// The user-visible texts of the picture operations; "%s" stands for the path.
namespace messages {
inline constexpr std::string_view kCannotOpenFile = "Cannot open file %s.";
inline constexpr std::string_view kUnrecognizedFormat = "%s. Unrecognized file format.";
inline constexpr std::string_view kDimensionTooLarge =
    "The bitmap dimension must be less than or equal to 255x255 pixels.";
inline constexpr std::string_view kErrorReadingFile = "Error reading file %s.";
inline constexpr std::string_view kFailedToCreateBitmap = "Failed to create bitmap for the file.";
inline constexpr std::string_view kCannotCreateFile = "Enable to creating file.";
inline constexpr std::string_view kFailedToCreateFile = "Failed to creating file.";
}  // namespace messages

// Puts `path` in place of the first "%s" of `text`.
std::string FormatWithPath(std::string_view text, std::string_view path);
