// The layout of a device-independent bitmap as it sits on the clipboard: a
// header, an optional colour table (or colour masks), then the pixel rows.
// The preview shows such a copy stretched over its window, so the copy is
// checked first: a header it cannot draw, or pixel rows that run past the
// end of the block, count as no picture.
#pragma once

#include <cstddef>
#include <cstdint>

struct DibLayout {
    int32_t width;
    int32_t height;        // negative: rows top-down
    uint16_t bitsPerPixel;
    uint32_t compression;  // 0 plain rows, 1 and 2 run-length, 3 and 6 colour masks
    size_t pixelOffset;    // from the start of the header to the first pixel byte
    size_t pixelBytes;     // what the header says the pixels take
};

// True when `data` (size bytes) is a bitmap the preview can draw, with its
// layout in `layout`.
bool describeDib(const uint8_t* data, size_t size, DibLayout& layout);
