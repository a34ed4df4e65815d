// Linked into the window tests of sanitizer builds: LeakSanitizer reports
// every leak but those of system_leaks.h.
#include "system_leaks.h"

extern "C" const char* __lsan_default_suppressions()
{
    return kSystemLeakSuppressions;
}
