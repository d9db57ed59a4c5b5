// A decoded image as the command line handles it: RGB or RGBA, 8 or 16
// bits a sample, rows top to bottom. Grey files are widened to RGB on
// reading, since the flare is in colour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pluginhost/plugin_host.h"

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

// The most pixels a picture read from a file may have unless --max-pixels
// says otherwise: a header is checked against it before any pixel memory is
// taken, so a tiny file that claims a huge picture is refused at once.
// 250 million pixels (20000 x 12500) take about 1.5 GB at 8 bits while the
// flare renders, 3 GB at 16 bits.
constexpr long long kDefaultMaxPicturePixels = 250000000;
constexpr long long kMostPicturePixels = static_cast<long long>(kMaxPictureSide) * kMaxPictureSide;
void setMaxPicturePixels(long long pixels);  // 1 to kMostPicturePixels
long long maxPicturePixels();

// The photo codec module builds this file too; it follows the command's
// limit through the command's own maxPicturePixels, handed to it on loading,
// so that every format keeps to the one --max-pixels.
using PixelLimitSource = long long (*)();
void followPixelLimitOf(PixelLimitSource source);

// Whether a picture of this size may be decoded: 1 to 32767 on each side
// and no more pixels than the limit. `reason` says why not, and how to
// raise the limit when that is the cause. Every decoder calls it with the
// size its header states, before it allocates the pixels.
bool checkPictureSize(long width, long height, std::string& reason);

// An 8-bit picture as the host's image, and back (the pixels are moved).
HostImage hostImageOf(Picture& picture);
void takeHostImage(HostImage& image, Picture& picture);

// Screen-blends 8-bit light (3 planes, as rendered onto black) onto a
// 16-bit picture: d = 65535 - (65535 - 257 v)(65535 - d) / 65535, the 8-bit
// blend's formula at 16 bits. Alpha is kept.
void screenBlendLight16(const std::vector<uint8_t>& light, Picture& picture);
// The same over `pixels` pixels of `channels` 16-bit samples each (RGB
// first; a fourth, alpha, is kept).
void screenBlendLight16(const uint8_t* light, uint16_t* samples, size_t pixels, int channels);

// 16-bit samples narrowed to 8 bits, rounded (for formats of 8 bits only).
void narrowTo8Bits(Picture& picture);
