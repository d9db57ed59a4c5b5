// Where a pixel of the current tile lies in the destination bytes, in one
// place: offsets are widened before they are multiplied, so a large tile
// of a 64-bit host never overflows 32 bits.
#pragma once

#include <cstddef>
#include <cstdint>

// The bytes from one pixel to another `rowsDown` rows below and
// `columnsAcross` columns to the right.
inline ptrdiff_t pixelOffset(int32_t rowsDown, int32_t columnsAcross, int32_t rowBytes, int32_t planes) {
    return static_cast<ptrdiff_t>(rowsDown) * rowBytes + static_cast<ptrdiff_t>(columnsAcross) * planes;
}

// The three colour bytes of pixel (column, row) of the target's tile (a
// RenderTarget, or a renderer's local copy of its fields); with 4
// planes outData sits one byte early, so the colour bytes are 1..3.
template <typename Target>
inline uint8_t* tilePixel(const Target& target, int32_t column, int32_t row) {
    return target.outData +
           pixelOffset(row - target.tileTop, column - target.tileLeft, target.outRowBytes, target.planes) +
           (target.planes == 4 ? 1 : 0);
}
