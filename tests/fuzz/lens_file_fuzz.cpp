// libFuzzer target for the lens preset reader. Each input is taken as a
// preset file and read in replace mode and in append mode into lenses of
// several fill levels, in memory; one input in 64 (picked by its bytes, so
// a rerun takes the same path) is also read through a real file, which
// must give the same lens. Whatever the bytes, the reader must not crash,
// must not touch anything past the 100th slot, must leave the lens
// unchanged when it refuses the file, and must leave only well-formed
// elements when it accepts it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "plugin/model/lens_file.h"

namespace {

// The lens followed by bytes a write past the last slot would change.
struct GuardedLens {
    Lens lens;
    uint8_t guard[256];
};

constexpr uint8_t kFill = 0xA5;

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "lens_file_fuzz: %s\n", what);
        std::abort();
    }
}

void prepare(GuardedLens& target, int32_t count) {
    std::memset(&target, kFill, sizeof target);
    target.lens.count = count;
}

int32_t announcedCount(const uint8_t* data, size_t size) {
    if (size < 8) return -1;
    // The low 16 bits of the count word, a signed number.
    return static_cast<int16_t>((uint32_t(data[6]) << 8) | data[7]);
}

// Checks one read of `data` into a lens that held `start` elements.
void checkRead(int32_t result, const uint8_t* data, size_t size, const GuardedLens& target, const GuardedLens& before,
               bool append, int leftOut) {
    for (uint8_t b : target.guard) check(b == kFill, "bytes past the 100th slot changed");
    if (result != kLensFileOk) {
        check(result == kLensFileWrongVersion || result == kLensFileNotPreset, "unexpected result code");
        check(std::memcmp(&target, &before, sizeof target) == 0, "a refused file changed the lens");
        check(leftOut == 0, "a refused file reports elements left out");
        return;
    }
    const int32_t fileCount = announcedCount(data, size);
    check(fileCount >= 0 && fileCount <= kMaxLensElements, "accepted a count outside 0..100");
    check(size >= kLensFileHeaderSize + kLensFileRecordSize * static_cast<size_t>(fileCount),
          "accepted a file shorter than its count");
    const int32_t first = append ? before.lens.count : 0;
    check(target.lens.count >= first && target.lens.count <= kMaxLensElements, "count out of range after a load");
    check(target.lens.count - first + leftOut == fileCount, "loaded and left-out elements do not add up");
    check(std::memcmp(before.lens.elements, target.lens.elements, sizeof(FlareElement) * static_cast<size_t>(first)) == 0,
          "append changed an existing element");
    for (int32_t i = first; i < target.lens.count; ++i) {
        const FlareElement& e = target.lens.elements[i];
        check(e.enabled == 1, "a loaded element is not enabled");
        check(std::memchr(e.name + 1, 0, kElementNameSize - 1) != nullptr, "a loaded name has no terminator");
        check(e.color1[3] == kFill && e.color2[3] == kFill, "a fourth colour byte changed");
    }
    const size_t untouched = sizeof(FlareElement) * static_cast<size_t>(kMaxLensElements - target.lens.count);
    check(std::memcmp(before.lens.elements + target.lens.count, target.lens.elements + target.lens.count, untouched) == 0,
          "a slot past the new count changed");
}

std::string inputFilePath() {
    static std::string path;
    if (path.empty()) {
        const char* dir = std::getenv("TMPDIR");
        std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/lens-fuzz-XXXXXX";
        const int fd = mkstemp(pattern.data());
        check(fd >= 0, "cannot create the input file");
        close(fd);
        path = pattern;
        std::atexit([] { std::remove(path.c_str()); });
    }
    return path;
}

// One input in 64 also goes through a real file: a hash of its bytes
// decides, so the same input always takes the same path.
bool takesTheFilePath(const uint8_t* data, size_t size) {
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    return (hash & 63u) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static GuardedLens* target = new GuardedLens;
    static GuardedLens* before = new GuardedLens;

    int32_t replaceResult = 0;
    for (int32_t start : {0, 1, 57, 98, 100}) {
        for (bool append : {false, true}) {
            if (!append && start != 57) continue;
            prepare(*target, start);
            *before = *target;
            int leftOut = -1;
            const int32_t result = decodeLensFile(data, size, target->lens, append, &leftOut);
            checkRead(result, data, size, *target, *before, append, leftOut);
            if (!append) replaceResult = result;
        }
    }

    // An accepted lens written out and read back is the same lens.
    if (replaceResult == kLensFileOk) {
        prepare(*target, 57);
        decodeLensFile(data, size, target->lens, false);
        std::vector<uint8_t> bytes;
        check(encodeLensFile(target->lens, bytes) == kLensFileOk, "cannot encode an accepted lens");
        prepare(*before, 57);
        check(decodeLensFile(bytes.data(), bytes.size(), before->lens, false) == kLensFileOk,
              "cannot read back a written lens");
        check(std::memcmp(target->lens.elements, before->lens.elements, sizeof(FlareElement) * target->lens.count) == 0,
              "a written lens reads back different");
    }

    if (!takesTheFilePath(data, size)) return 0;

    // The same bytes through a file give the same lens.
    const std::string path = inputFilePath();
    FILE* f = std::fopen(path.c_str(), "wb");
    check(f != nullptr, "cannot write the input file");
    check(size == 0 || std::fwrite(data, 1, size, f) == size, "cannot write the input file");
    std::fclose(f);
    GuardedLens* fromFile = new GuardedLens;
    prepare(*fromFile, 57);
    prepare(*target, 57);
    *before = *target;
    int leftOut = -1;
    const int32_t fileResult = readLensFile(path.c_str(), fromFile->lens, false, &leftOut);
    check(fileResult == replaceResult, "reading the file and reading its bytes disagree");
    decodeLensFile(data, size, target->lens, false);
    check(std::memcmp(fromFile, target, sizeof *target) == 0, "reading the file and reading its bytes disagree");
    checkRead(fileResult, data, size, *fromFile, *before, false, leftOut);
    delete fromFile;
    return 0;
}
