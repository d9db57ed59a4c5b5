#include "cli/claimed_size.h"

#include <cstdint>

namespace {

constexpr uint64_t kDeflateMostExpansion = 1032;
// A Huffman-coded JPEG codes every 8 x 8 block of its full-resolution
// component with at least one bit (the code of its DC difference), so a
// byte covers at most 8 blocks of 64 pixels.
constexpr uint64_t kJpegPixelsPerByte = 8 * 64;

uint32_t bigEndian16(const std::string& bytes, size_t at) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 8) | static_cast<uint8_t>(bytes[at + 1]);
}

uint32_t bigEndian32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(bytes[at + i]);
    return v;
}

// The width and height of a Huffman-coded JPEG's frame (SOF0, SOF1 or
// SOF2); false for other codings or when no frame header comes first.
bool huffmanJpegSize(const std::string& file, uint64_t& width, uint64_t& height) {
    size_t at = 2;  // after SOI
    while (at + 4 <= file.size()) {
        if (static_cast<uint8_t>(file[at]) != 0xFF) return false;
        const uint8_t marker = static_cast<uint8_t>(file[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        const size_t length = bigEndian16(file, at + 2);
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if (marker > 0xC2 || at + 9 > file.size()) return false;
            height = bigEndian16(file, at + 5);
            width = bigEndian16(file, at + 7);
            return true;
        }
        if (marker == 0xDA || marker == 0xD9 || length < 2) return false;  // a scan or the end before any frame
        at += 2 + length;
    }
    return false;
}

std::string tooMuch(uint64_t width, uint64_t height, size_t bytes) {
    return "its header claims " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than " +
           std::to_string(bytes) + " bytes can hold; the file is damaged";
}

}  // namespace

bool checkClaimedSize(ImageFormat format, const std::string& file, std::string& reason) {
    uint64_t width = 0, height = 0, most = 0;
    if (format == ImageFormat::kPng && file.size() >= 24 && file.compare(12, 4, "IHDR") == 0) {
        // The signature, then IHDR's length and type, then width and height.
        width = bigEndian32(file, 16);
        height = bigEndian32(file, 20);
        most = 8 * kDeflateMostExpansion * file.size() + 4096;
    } else if (format == ImageFormat::kJpeg && huffmanJpegSize(file, width, height)) {
        most = kJpegPixelsPerByte * file.size() + 4096;
    } else {
        return true;
    }
    if (width == 0 || height == 0 || width * height <= most) return true;
    reason = tooMuch(width, height, file.size());
    return false;
}
