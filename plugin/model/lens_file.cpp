#include "plugin/model/lens_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// ---- big-endian fields --------------------------------------------------

void putU16(uint8_t*& p, uint16_t v) {
    *p++ = static_cast<uint8_t>(v >> 8);
    *p++ = static_cast<uint8_t>(v);
}

void putU32(uint8_t*& p, uint32_t v) {
    putU16(p, static_cast<uint16_t>(v >> 16));
    putU16(p, static_cast<uint16_t>(v));
}

void putFloat(uint8_t*& p, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    putU32(p, bits);
}

uint16_t getU16(const uint8_t*& p) {
    const uint16_t v = static_cast<uint16_t>((p[0] << 8) | p[1]);
    p += 2;
    return v;
}

uint32_t getU32(const uint8_t*& p) {
    const uint32_t high = getU16(p);
    return (high << 16) | getU16(p);
}

float getFloat(const uint8_t*& p) {
    const uint32_t bits = getU32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// ---- one element record ----------------------------------------------------

size_t nameTextLength(const FlareElement& e) {
    size_t n = 0;
    while (n < kElementNameSize - 1 && e.name[1 + n] != '\0') ++n;
    return n;
}

void encodeRecord(FlareElement& e, uint8_t* p) {
    const int16_t shorts[] = {e.type, e.count, e.extraCount, e.sides, e.seed1, e.seed2, e.seed3};
    for (int16_t v : shorts) putU16(p, static_cast<uint16_t>(v));
    const float floats[] = {e.brightness, e.scale, e.angle, e.softness, e.position, e.extraA, e.extraB};
    for (float v : floats) putFloat(p, v);
    *p++ = e.anamorphic;
    *p++ = e.option;
    for (int i = 0; i < 3; ++i) *p++ = e.color1[i];
    for (int i = 0; i < 3; ++i) *p++ = e.color2[i];
    e.name[0] = static_cast<char>(nameTextLength(e));
    std::memcpy(p, e.name, kElementNameSize);
}

// Fills the fields a record carries; the fourth colour bytes stay as the
// slot held them.
void decodeRecord(const uint8_t* p, FlareElement& e) {
    int16_t* const shorts[] = {&e.type, &e.count, &e.extraCount, &e.sides, &e.seed1, &e.seed2, &e.seed3};
    for (int16_t* v : shorts) *v = static_cast<int16_t>(getU16(p));
    float* const floats[] = {&e.brightness, &e.scale, &e.angle, &e.softness, &e.position, &e.extraA, &e.extraB};
    for (float* v : floats) *v = getFloat(p);
    e.anamorphic = *p++;
    e.option = *p++;
    for (int i = 0; i < 3; ++i) e.color1[i] = *p++;
    for (int i = 0; i < 3; ++i) e.color2[i] = *p++;
    std::memcpy(e.name, p, kElementNameSize);
    // A name always ends inside its 64 bytes, whatever the file held, so
    // nothing that shows it can run past the record.
    e.name[kElementNameSize - 1] = '\0';
    e.enabled = 1;
}

// ---- replacing a file safely -----------------------------------------------

bool fileExists(const std::string& path) {
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        return true;
    }
    return errno != ENOENT;  // there, but not readable: still not ours to take
}

// A name beside `path` that no file has yet.
bool unusedSiblingName(const std::string& path, const char* tag, std::string& name) {
    for (int i = 0; i < 1000; ++i) {
        name = path + tag + std::to_string(i);
        if (!fileExists(name)) return true;
    }
    return false;
}

// Moves `from` over `to`. POSIX rename replaces in one step; the Windows
// runtime refuses an existing target (EEXIST), and then the old file is
// moved aside first and put back if the move fails.
bool replaceFile(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    if (errno != EEXIST) return false;
    std::string aside;
    if (!unusedSiblingName(to, ".old", aside)) return false;
    if (std::rename(to.c_str(), aside.c_str()) != 0) return false;
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        std::rename(aside.c_str(), to.c_str());
        return false;
    }
    std::remove(aside.c_str());
    return true;
}

bool writeWholeFile(const std::string& path, const void* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    ok = std::fflush(f) == 0 && ok;
    ok = !std::ferror(f) && ok;
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

}  // namespace

int32_t encodeLensFile(Lens& lens, std::vector<uint8_t>& bytes) {
    if (lens.count < 0 || lens.count > kMaxLensElements) return kLensFileCannotOpen;
    bytes.assign(kLensFileHeaderSize + kLensFileRecordSize * static_cast<size_t>(lens.count), 0);
    uint8_t* p = bytes.data();
    putU32(p, kLensFileMagic);
    putU32(p, static_cast<uint32_t>(lens.count));
    for (int32_t i = 0; i < lens.count; ++i) {
        encodeRecord(lens.elements[i], p);
        p += kLensFileRecordSize;
    }
    return kLensFileOk;
}

int32_t decodeLensFile(const uint8_t* data, size_t size, Lens& lens, bool append, int* leftOut) {
    if (leftOut) *leftOut = 0;
    if (!data || size < 4) return kLensFileNotPreset;
    const uint8_t* p = data;
    const uint32_t magic = getU32(p);
    if ((magic >> 16) != (kLensFileMagic >> 16)) return kLensFileNotPreset;
    if ((magic & 0xFFFFu) != 0) return kLensFileWrongVersion;
    if (size < kLensFileHeaderSize) return kLensFileNotPreset;
    // The count is the low 16 bits of its word, a signed number; the high
    // half carries nothing.
    const int32_t fileCount = static_cast<int16_t>(getU32(p) & 0xFFFFu);
    if (fileCount < 0 || fileCount > kMaxLensElements) return kLensFileNotPreset;
    if (size < kLensFileHeaderSize + kLensFileRecordSize * static_cast<size_t>(fileCount))
        return kLensFileNotPreset;

    // The file is good: only now does the lens change.
    int32_t first = 0;
    if (append) first = lens.count < 0 ? 0 : (lens.count > kMaxLensElements ? kMaxLensElements : lens.count);
    const int32_t room = kMaxLensElements - first;
    const int32_t taken = fileCount < room ? fileCount : room;
    for (int32_t i = 0; i < taken; ++i) decodeRecord(p + kLensFileRecordSize * i, lens.elements[first + i]);
    lens.count = first + taken;
    if (leftOut) *leftOut = fileCount - taken;
    return kLensFileOk;
}

int32_t writeFileReplacing(const char* path, const void* data, size_t size) {
    if (!path || !*path) return kLensFileCannotOpen;
    const std::string target = path;
    std::string partial;
    if (!unusedSiblingName(target, ".part", partial)) return kLensFileCannotOpen;
    if (!writeWholeFile(partial, data, size) || !replaceFile(partial, target)) {
        // The caller reports errno: the clean-up must not replace the cause.
        const int cause = errno;
        std::remove(partial.c_str());
        errno = cause;
        return kLensFileCannotOpen;
    }
    return kLensFileOk;
}

int32_t writeLensFile(const char* path, Lens& lens) {
    if (!path || !*path) return kLensFileCannotOpen;
    std::vector<uint8_t> bytes;
    if (encodeLensFile(lens, bytes) != kLensFileOk) return kLensFileCannotOpen;
    return writeFileReplacing(path, bytes.data(), bytes.size());
}

int32_t readLensFile(const char* path, Lens& lens, bool append, int* leftOut) {
    if (leftOut) *leftOut = 0;
    if (!path) return kLensFileCannotOpen;
    FILE* f = std::fopen(path, "rb");
    if (!f) return kLensFileCannotOpen;
    // No preset file is longer than this; bytes past the last record are
    // ignored, so there is no need to read them.
    std::vector<uint8_t> bytes(kLensFileMaxSize);
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return kLensFileCannotOpen;
    return decodeLensFile(bytes.data(), got, lens, append, leftOut);
}
