// A decoded image as the command line handles it: RGB or RGBA, 8 or 16
// bits a sample, rows top to bottom. Grey files are widened to RGB on
// reading, since the flare is in colour.
#pragma once

#include <cstdint>
#include <vector>

#include "../pluginhost/plugin_host.h"

struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    int channels = 3;               // 3 (RGB) or 4 (RGBA)
    int bits = 8;                   // 8 or 16
    int sourceBits = 0;             // 16-bit pictures read from 10- or 12-bit files: that depth; else 0
    std::vector<uint8_t> samples8;  // bits 8: width * height * channels
    std::vector<uint16_t> samples16;  // bits 16: the same, in native byte order
};

// The largest side the filter accepts (the host's rectangles are 16-bit).
constexpr int32_t kMaxPictureSide = 32767;

// An 8-bit picture as the host's image, and back (the pixels are moved).
HostImage hostImageOf(Picture& picture);
void takeHostImage(HostImage& image, Picture& picture);

// Screen-blends 8-bit light (3 planes, as rendered onto black) onto a
// 16-bit picture: d = 65535 - (65535 - 257 v)(65535 - d) / 65535, the 8-bit
// blend's formula at 16 bits. Alpha is kept.
void screenBlendLight16(const std::vector<uint8_t>& light, Picture& picture);

// 16-bit samples narrowed to 8 bits, rounded (for formats of 8 bits only).
void narrowTo8Bits(Picture& picture);
