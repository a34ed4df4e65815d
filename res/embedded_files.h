#pragma once

#include <string_view>

// Files of this folder built into the program as they are (see CMakeLists.txt).
extern const std::string_view kMonoframeSvg;
extern const std::string_view kOtaDocumentSvg;
