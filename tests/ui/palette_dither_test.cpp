// The 256-colour path of the editor preview: tables, colour table, palette
// entries and the in-place error diffusion.
#include <gtest/gtest.h>

#include <vector>

#include "plugin/ui/editor/palette_dither.h"

namespace {

const DitherTables& tables() {
    static DitherTables t = [] {
        DitherTables built;
        buildDitherTables(built);
        return built;
    }();
    return t;
}

// A picture of RGB pixels followed by guard bytes, dithered in place.
struct Picture {
    int width, height;
    std::vector<uint8_t> bytes;
    Picture(int w, int h, uint8_t fill = 0) : width(w), height(h), bytes(static_cast<size_t>(w) * h * 3 + 16, fill) {
        for (size_t i = static_cast<size_t>(w) * h * 3; i < bytes.size(); ++i) bytes[i] = 0xA5;
    }
    void set(int c, int r, uint8_t b0, uint8_t b1, uint8_t b2) {
        uint8_t* p = &bytes[(static_cast<size_t>(r) * width + c) * 3];
        p[0] = b0, p[1] = b1, p[2] = b2;
    }
    void dither() { ditherToCube(tables(), bytes.data(), width, height); }
    int index(int c, int r) const { return bytes[static_cast<size_t>(r) * width + c]; }
    bool guardsIntact() const {
        for (size_t i = static_cast<size_t>(width) * height * 3; i < bytes.size(); ++i) {
            if (bytes[i] != 0xA5) return false;
        }
        return true;
    }
};

}  // namespace

TEST(DitherTables, CubeAndLevelTables) {
    const DitherTables& t = tables();
    for (int l0 = 0; l0 < 6; ++l0) {
        for (int l1 = 0; l1 < 6; ++l1) {
            for (int l2 = 0; l2 < 6; ++l2) {
                const int a = 36 * l0 + 6 * l1 + l2;
                EXPECT_EQ(t.cube[a][0], 51 * l0);
                EXPECT_EQ(t.cube[a][1], 51 * l1);
                EXPECT_EQ(t.cube[a][2], 51 * l2);
            }
        }
    }
    struct Case { int v, level; };
    for (Case c : {Case{0, 0}, {50, 0}, {51, 1}, {101, 1}, {102, 2}, {152, 2}, {153, 3}, {203, 3}, {204, 4},
                   {254, 4}, {255, 5}}) {
        EXPECT_EQ(t.firstLevel[c.v], 36 * c.level) << c.v;
        EXPECT_EQ(t.secondLevel[c.v], 6 * c.level) << c.v;
        EXPECT_EQ(t.thirdLevel[c.v], c.level) << c.v;
    }
    // Every byte value lands on the cube level at or below it.
    for (int v = 0; v < 256; ++v) {
        const int a = t.firstLevel[v] + t.secondLevel[v] + t.thirdLevel[v];
        EXPECT_LE(t.cube[a][0], v);
        EXPECT_LT(v - t.cube[a][0], 51);
    }
}

TEST(DitherTables, ColorTableAndPaletteEntries) {
    uint16_t indices[kPaletteEntryCount];
    buildCubeColorTable(indices);
    EXPECT_EQ(indices[0], 225);    // black
    EXPECT_EQ(indices[215], 10);   // white
    for (int a = 0; a < 216; ++a) EXPECT_EQ(indices[a], 225 - a);
    for (int a = 216; a < 256; ++a) EXPECT_EQ(indices[a], 0);

    // Shown through the colour table, cube entry a finds its own colour.
    PaletteEntryBytes entries[kPaletteEntryCount];
    buildEditorPaletteEntries(tables(), entries);
    for (int a = 0; a < 216; ++a) {
        const PaletteEntryBytes& e = entries[indices[a]];
        EXPECT_EQ(e.red, tables().cube[a][0]) << a;
        EXPECT_EQ(e.green, tables().cube[a][1]) << a;
        EXPECT_EQ(e.blue, tables().cube[a][2]) << a;
        EXPECT_EQ(e.flags, 0) << a;
    }
    EXPECT_EQ(entries[10].red, 255);   // white
    EXPECT_EQ(entries[225].red, 0);    // black
    for (int i : {0, 9, 226, 255}) {
        EXPECT_EQ(entries[i].red | entries[i].green | entries[i].blue | entries[i].flags, 0) << i;
    }
}

TEST(Dither, WhitePassesNoErrorOn) {
    // The neighbours sit 1 below a level: any error passed on would lift them.
    Picture p(2, 2);
    p.set(0, 0, 255, 255, 255);
    p.set(1, 0, 50, 101, 152);
    p.set(0, 1, 50, 101, 152);
    p.dither();
    EXPECT_EQ(p.index(0, 0), 215);
    EXPECT_EQ(p.index(1, 0), 0 + 6 * 1 + 2);
    EXPECT_EQ(p.index(0, 1), 0 + 6 * 1 + 2);
    EXPECT_TRUE(p.guardsIntact());
}

TEST(Dither, FiftyBecomesBlackAndPassesTwelveDownAndTwentyFourRight) {
    Picture p(2, 2);
    p.set(0, 0, 50, 50, 50);
    // 27 + 24 reaches level 51, 26 + 24 does not; likewise 39 / 38 + 12.
    p.set(1, 0, 27, 26, 27);
    p.set(0, 1, 39, 38, 39);
    // Both of its neighbours then pass 12 green (50 - 0 >> 2) on to it:
    // 12 from above and 24 from the left make 15 + 36 = 51.
    p.set(1, 1, 0, 15, 0);
    p.dither();
    EXPECT_EQ(p.index(0, 0), 0);
    EXPECT_EQ(p.index(1, 0), 36 + 1);
    EXPECT_EQ(p.index(0, 1), 36 + 1);
    EXPECT_EQ(p.index(1, 1), 6);
    EXPECT_TRUE(p.guardsIntact());
}

TEST(Dither, UniformFiftyMixesBlackWithTheNextLevel) {
    Picture p(16, 16, 50);
    p.dither();
    int black = 0, grey = 0;
    for (int r = 0; r < 16; ++r) {
        for (int c = 0; c < 16; ++c) {
            const int a = p.index(c, r);
            if (a == 0) ++black;
            else if (a == 36 + 6 + 1) ++grey;
            else ADD_FAILURE() << "index " << a << " at " << c << "," << r;
        }
    }
    EXPECT_GT(black, 0);
    EXPECT_GT(grey, 0);
    EXPECT_TRUE(p.guardsIntact());
}

TEST(Dither, LastRowAndColumnPassNothingOn) {
    // The last column's error would wrap onto the next row's first pixel.
    Picture p(2, 2);
    p.set(1, 0, 50, 50, 50);
    p.set(0, 1, 27, 27, 27);
    p.dither();
    EXPECT_EQ(p.index(0, 1), 0);

    // One row of 50s right up to the guard bytes: nothing goes below it.
    Picture row(5, 1, 50);
    row.dither();
    EXPECT_TRUE(row.guardsIntact());
    // Errors accumulate to the right only: 50, then 50 + 24 ...
    EXPECT_EQ(row.index(0, 0), 0);
    EXPECT_EQ(row.index(1, 0), 43);
}

TEST(Dither, IndexRowsAreAsLongAsThePictureIsWide) {
    // 160 x 120, as during a fast drag: a vertical ramp per row, so row r's
    // indices must start at byte r * 160.
    Picture p(160, 120);
    for (int r = 0; r < 120; ++r) {
        for (int c = 0; c < 160; ++c) p.set(c, r, static_cast<uint8_t>(2 * r), 0, 0);
    }
    p.dither();
    for (int r = 0; r < 120; ++r) {
        const int level = 2 * r / 51;
        // The first column of a row gets error only from above, which may
        // lift it by one level at most.
        EXPECT_GE(p.index(0, r), 36 * level) << r;
        EXPECT_LE(p.index(0, r), 36 * (level + 1)) << r;
    }
    EXPECT_EQ(p.index(0, 0), 0);
    EXPECT_EQ(p.index(0, 119), 36 * 4);
    EXPECT_TRUE(p.guardsIntact());
}
