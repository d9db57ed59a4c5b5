/*
 * Reduces an RGB picture in place to cube entries and builds the palette and colour table that
 * show them. buildDitherTables has to run first, because both the palette entries and the
 * dithering read its tables. The cube's loop order and the three level tables use the same
 * weights, 36, 6 and 1, so changing one means changing the other.
 */
#include "plugin/ui/editor/palette_dither.h"

void buildDitherTables(DitherTables& t) {
    int a = 0;
    for (int l0 = 0; l0 < kCubeLevels; ++l0) {
        for (int l1 = 0; l1 < kCubeLevels; ++l1) {
            for (int l2 = 0; l2 < kCubeLevels; ++l2, ++a) {
                t.cube[a][0] = static_cast<uint8_t>(kCubeLevelStep * l0);
                t.cube[a][1] = static_cast<uint8_t>(kCubeLevelStep * l1);
                t.cube[a][2] = static_cast<uint8_t>(kCubeLevelStep * l2);
            }
        }
    }
    // The division rounds down: 101 gives level 1, 102 gives 2, and only 255 reaches 5. A pixel's
    // error is therefore never negative, which is why addClamped checks the upper bound alone.
    for (int v = 0; v < 256; ++v) {
        const int level = v / kCubeLevelStep;
        t.firstLevel[v] = static_cast<uint8_t>(kCubeLevels * kCubeLevels * level);
        t.secondLevel[v] = static_cast<uint8_t>(kCubeLevels * level);
        t.thirdLevel[v] = static_cast<uint8_t>(level);
    }
}

void buildEditorPaletteEntries(const DitherTables& t, PaletteEntryBytes (&entries)[kPaletteEntryCount]) {
    for (PaletteEntryBytes& e : entries) e = {0, 0, 0, 0};
    for (int a = 0; a < kCubeSize; ++a) {
        entries[kCubeIndexBase - a] = {t.cube[a][0], t.cube[a][1], t.cube[a][2], 0};
    }
}

void buildCubeColorTable(uint16_t (&indices)[kPaletteEntryCount]) {
    for (int a = 0; a < kPaletteEntryCount; ++a) {
        indices[a] = a < kCubeSize ? static_cast<uint16_t>(kCubeIndexBase - a) : 0;
    }
}

namespace {

inline void addClamped(uint8_t& byte, int amount) {
    const int sum = byte + amount;
    byte = static_cast<uint8_t>(sum > 255 ? 255 : sum);
}

}  // namespace

void ditherToCube(const DitherTables& t, uint8_t* pixels, int width, int height) {
    const int rowBytes = width * 3;
    for (int r = 0; r < height; ++r) {
        uint8_t* row = pixels + static_cast<long>(r) * rowBytes;
        uint8_t* below = row + rowBytes;
        uint8_t* indexRow = pixels + static_cast<long>(r) * width;
        const bool lastRow = r == height - 1;
        for (int c = 0; c < width; ++c) {
            // Read the whole pixel before the index byte is written: index
            // byte r * width + c never lies past byte 3 (r * width + c).
            const uint8_t* p = row + 3 * c;
            const uint8_t b[3] = {p[0], p[1], p[2]};
            const int a = t.firstLevel[b[0]] + t.secondLevel[b[1]] + t.thirdLevel[b[2]];
            indexRow[c] = static_cast<uint8_t>(a);
            const bool lastColumn = c == width - 1;
            for (int k = 0; k < 3; ++k) {
                // Byte 100 takes level 51 and leaves 49, so e is 12: 12 goes below and 24 to the
                // right. These shares land on pixels not yet read, which lie beyond the index
                // bytes written so far.
                const int e = (b[k] - t.cube[a][k]) >> 2;
                // On the last row `below` points past the picture, and after the last column comes
                // the next row's first pixel, so those shares are dropped.
                if (!lastRow) addClamped(below[3 * c + k], e);
                if (!lastColumn) addClamped(row[3 * (c + 1) + k], 2 * e);
            }
        }
    }
}
