// What a displayPixels call shows: the source rectangle of a PSPixelMap
// turned into 8-bit RGB the way an editor shows each image mode. Shared by
// both builds; the Windows host then draws the result into the window.
#pragma once

#include <cstdint>
#include <vector>

#include "pluginapi/filter_record.h"

struct ShownPixels {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;  // width * height pixels, 3 bytes each, rows top down
};

// Reads the part of `source` that lies inside the map's bounds. baseAddr is
// the pixel at the bounds' top-left corner; pixel (r, c) of the bounds'
// coordinates is at baseAddr + (r - top) * rowBytes + (c - left) * colBytes,
// its channel k planeBytes * k further. False (nothing shown) for a map
// that cannot be read: no pixels, a version before 1, a step below one byte
// or a row shorter than its pixels.
bool readPixelMap(const PSPixelMap& map, const VRect& source, ShownPixels& shown);

// One pixel's channels (as many as the map has, up to 4) in RGB.
void channelsToRgb(int32_t imageMode, const uint8_t* channels, int count, uint8_t rgb[3]);
