#pragma once

// For LeakSanitizer when the sanitized program runs: fontconfig keeps its
// caches until the process ends, by design. Nothing of ours is suppressed.
inline constexpr const char* kSystemLeakSuppressions = "leak:libfontconfig.so\n";
