#pragma once

#include <string>
#include <string_view>

// The texts by which the desktop learns that Monoframe opens .ota files: the
// file type, the program's desktop entry and the user's choice of opener.

inline constexpr std::string_view kOtaMimeType = "image/x-ota";
inline constexpr std::string_view kDesktopFileId = "monoframe.desktop";

// The shared-mime-info package that declares the type: "SMS Bitmap File",
// the glob *.ota and the document icon.
std::string MimePackageText();

// `program` as the first word of an Exec line: quoted, with the escapes of
// the desktop-entry format, whenever it holds a character that the format
// reserves; "%" is always doubled.
std::string ExecProgram(std::string_view program);

// The desktop entry that starts `program` with the opened file.
std::string DesktopEntryText(std::string_view program);

// `mimeappsList` with the default opener of .ota files set to Monoframe: the
// line for the type under [Default Applications] is replaced, or added (with
// the group when there is none); every other line stays as it was.
std::string WithOtaDefault(std::string_view mimeappsList);
