// The Lens Editor preview on screens with 256 colours: the rendering is
// reduced in place to a 6 x 6 x 6 colour cube with a simple error
// diffusion, and its cube entries are shown through palette indices.
// Plain tables and loops, no window types.
#pragma once

#include <cstdint>

constexpr int kCubeLevels = 6;
constexpr int kCubeSize = kCubeLevels * kCubeLevels * kCubeLevels;  // 216
constexpr int kPaletteEntryCount = 256;
constexpr int kCubeLevelStep = 51;  // levels 0, 51, 102, 153, 204, 255

// Cube entry a = 36 l0 + 6 l1 + l2 holds (51 l0, 51 l1, 51 l2); the three
// level tables give 36 level(v), 6 level(v) and level(v) for a byte v, so the
// sum of a pixel's three lookups is its cube entry.
struct DitherTables {
    uint8_t cube[kCubeSize][3];
    uint8_t firstLevel[256];
    uint8_t secondLevel[256];
    uint8_t thirdLevel[256];
};

void buildDitherTables(DitherTables& tables);

// One entry of the editor's logical palette, in the order of the system's
// palette entry record: red, green, blue, flags.
struct PaletteEntryBytes {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t flags;
};

constexpr uint16_t kPaletteVersion = 0x300;

// The palette holds the cube itself: entry 225 - a is cube entry a's colour
// (so entries 10..225 are the cube from white down to black), the other
// entries black, all with no flags. Realising it puts the cube's colours
// into the hardware palette, so the preview shows its true colours whatever
// the hardware palette held before.
void buildEditorPaletteEntries(const DitherTables& tables, PaletteEntryBytes (&entries)[kPaletteEntryCount]);

// The picture's colour table, read as palette indices: cube entry a is shown
// through index 225 - a (black 225, white 10); entries 216..255 are 0.
constexpr uint16_t kCubeIndexBase = 225;
void buildCubeColorTable(uint16_t (&indices)[kPaletteEntryCount]);

// Turns a width x height picture of RGB bytes (3 bytes a pixel, width * 3
// bytes a row) into cube entries, one byte a pixel and width bytes a row,
// written over the start of the same buffer. Rows top to bottom, columns
// left to right; a quarter of each channel's error goes to the pixel below,
// half of it to the pixel on the right (both clamped at 255), the rest is
// dropped. Every write lands on bytes that have already been read.
void ditherToCube(const DitherTables& tables, uint8_t* pixels, int width, int height);
