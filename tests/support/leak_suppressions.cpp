// LeakSanitizer's suppressions for the test program (read only in the
// sanitizer builds): x265, the HEVC encoder under libheif, keeps a few
// small allocations per encoder it never frees; they are not ours to fix.
extern "C" const char* __lsan_default_suppressions() { return "leak:libx265.so\n"; }
