/*
 * Keeps the pixel limit and checks sizes against it, moves 8-bit pixels between a Picture and the
 * host's image, and blends or narrows 16-bit samples in place. The limit is this copy's own
 * variable until a source function is set, so the size check asks maxPicturePixels for it and does
 * not read the variable.
 */
#include "cli/picture.h"

#include <utility>

namespace {

long long gMaxPicturePixels = kDefaultMaxPicturePixels;
PixelLimitSource gLimitSource = nullptr;  // null: this copy's own limit

}  // namespace

void setMaxPicturePixels(long long pixels) { gMaxPicturePixels = pixels; }

long long maxPicturePixels() { return gLimitSource ? gLimitSource() : gMaxPicturePixels; }

void followPixelLimitOf(PixelLimitSource source) { gLimitSource = source; }

bool checkPictureSize(long width, long height, std::string& reason) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
    if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide) {
        reason = "it is " + size + "; from 1 to 32767 on each side can be filtered";
        return false;
    }
    const long long limit = maxPicturePixels();
    // Both sides are at most 32767 here. A product equal to the limit passes: 20000 x 12500 is
    // exactly the default 250000000.
    if (static_cast<long long>(width) * height <= limit) return true;
    reason = "it is " + size + ", more than the " + std::to_string(limit) +
             " pixels --max-pixels allows; if the picture is meant to be this large, raise the limit with "
             "--max-pixels N";
    return false;
}

HostImage hostImageOf(Picture& picture) {
    HostImage image;
    image.width = picture.width;
    image.height = picture.height;
    image.planes = static_cast<int16_t>(picture.channels);
    image.pixels = std::move(picture.samples8);
    // A moved-from vector has no promised content; clearing it leaves the picture empty until
    // takeHostImage refills it.
    picture.samples8.clear();
    return image;
}

void takeHostImage(HostImage& image, Picture& picture) {
    picture.width = image.width;
    picture.height = image.height;
    picture.channels = image.planes;
    picture.bits = 8;
    picture.samples8 = std::move(image.pixels);
    picture.samples16.clear();
}

void screenBlendLight16(const std::vector<uint8_t>& light, Picture& picture) {
    screenBlendLight16(light.data(), picture.samples16.data(), static_cast<size_t>(picture.width) * picture.height,
                       picture.channels);
}

void screenBlendLight16(const uint8_t* light, uint16_t* samples, size_t pixels, int channels) {
    uint16_t* d = samples;
    const uint8_t* v = light;
    for (size_t i = 0; i < pixels; ++i, d += channels, v += 3) {
        for (int c = 0; c < 3; ++c) {
            if (v[c] == 0) continue;  // no light: the sample stays as it is
            // 257 maps 255 to 65535, and the largest product, 65535 * 65535, still fits 32
            // unsigned bits. Light 128 on sample 32768: 65535 - 32639 * 32767 / 65535 = 65535 -
            // 16319 = 49216.
            const uint32_t inverseLight = 65535u - 257u * v[c];
            d[c] = static_cast<uint16_t>(65535u - inverseLight * (65535u - d[c]) / 65535u);
        }
    }
}

void narrowTo8Bits(Picture& picture) {
    if (picture.bits != 16) return;
    picture.samples8.resize(picture.samples16.size());
    // Adding 32767 before dividing rounds to nearest: 128 becomes 0, 129 becomes 1.
    for (size_t i = 0; i < picture.samples16.size(); ++i)
        picture.samples8[i] = static_cast<uint8_t>((picture.samples16[i] * 255u + 32767u) / 65535u);
    picture.samples16.clear();
    picture.samples16.shrink_to_fit();
    picture.bits = 8;
}
