/*
 * Finds the TIFF header behind whatever prefix a container stores before its EXIF data and copies
 * from there to the end of the input.
 */
#include <cstring>

#include "cli/photo_codecs/photo_codecs.h"

namespace {

bool isTiffHeader(const uint8_t* p, size_t left) {
    return left >= 8 && (std::memcmp(p, "II*\0", 4) == 0 || std::memcmp(p, "MM\0*", 4) == 0);
}

}  // namespace

std::vector<uint8_t> tiffStructureOfExif(const uint8_t* data, size_t size) {
    if (!data || size < 8) return {};
    size_t at = 0;
    if (std::memcmp(data, "Exif\0\0", 6) == 0) {
        at = 6;
    } else if (!isTiffHeader(data, size)) {
        // HEIF and JPEG XL: a big-endian offset from the end of these 4 bytes.
        const size_t offset = (size_t(data[0]) << 24) | (size_t(data[1]) << 16) | (size_t(data[2]) << 8) | data[3];
        // An offset of 0 gives 4, the byte right after the field; one pointing past the end gives
        // size, which the last check turns into an empty result.
        at = offset <= size - 4 ? 4 + offset : size;
        if (at + 6 <= size && std::memcmp(data + at, "Exif\0\0", 6) == 0) at += 6;
    }
    if (at >= size || !isTiffHeader(data + at, size - at)) return {};
    return std::vector<uint8_t>(data + at, data + size);
}
