#include "claimed_size.h"

#include <cstdint>

namespace {

constexpr uint64_t kDeflateMostExpansion = 1032;

uint32_t bigEndian32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(bytes[at + i]);
    return v;
}

}  // namespace

bool checkClaimedSize(ImageFormat format, const std::string& file, std::string& reason) {
    // The signature, then IHDR's length and type, then width and height.
    if (format != ImageFormat::kPng || file.size() < 24 || file.compare(12, 4, "IHDR") != 0) return true;
    const uint64_t width = bigEndian32(file, 16), height = bigEndian32(file, 20);
    const uint64_t most = 8 * kDeflateMostExpansion * file.size() + 4096;
    if (width == 0 || height == 0 || width > most || height > most || width * height <= most) return true;
    reason = "its header claims " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than " +
             std::to_string(file.size()) + " bytes can hold; the file is damaged";
    return false;
}
