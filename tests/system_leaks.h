#pragma once

// For LeakSanitizer, in the window tests and in the sanitized program they
// start: the font configuration that GTK loads stays allocated for the life
// of the process by design. Nothing of ours is suppressed.
inline constexpr const char* kSystemLeakSuppressions = "leak:libfontconfig.so\n";
