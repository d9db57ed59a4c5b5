// LeakSanitizer's suppressions for the test program (read only in the
// sanitizer builds): x265, the HEVC encoder under libheif, keeps a few
// small allocations per encoder it never frees; exiv2 keeps the copies of
// a namespace registered for XMP (the fixtures register the extended-XMP
// one) for the life of the process. Neither is ours to fix.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libx265.so\nleak:Exiv2::XmpProperties::registerNs\n";
}
