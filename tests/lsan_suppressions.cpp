// Linked into the window tests of sanitizer builds. The font configuration
// that GTK loads stays allocated for the life of the process by design;
// LeakSanitizer reports every other leak.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
