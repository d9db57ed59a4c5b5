// The render-area helper itself: it must notice writes outside the tile.
#include "tests/support/render_area.h"

#include <gtest/gtest.h>

namespace {

using test_support::RenderArea;

// Finds a pixel's first colour byte as a renderer would. With 4 planes outData lies one byte
// before the pixel data, and the added 1 makes up for it. Nothing is clipped, so the tests below
// can also aim outside the tile.
uint8_t* colorBytes(RenderContext& c, int col, int row) {
    return c.target.outData + (row - c.target.tileTop) * c.target.outRowBytes +
           (col - c.target.tileLeft) * c.target.planes + (c.target.planes == 4 ? 1 : 0);
}

// Lights every pixel of the tile that lies in the given rectangle.
void lightRect(RenderContext& c, int left, int top, int right, int bottom) {
    for (int r = std::max<int>(top, c.target.tileTop); r < std::min<int>(bottom, c.target.tileBottom); ++r)
        for (int col = std::max<int>(left, c.target.tileLeft); col < std::min<int>(right, c.target.tileRight); ++col)
            for (int k = 0; k < 3; ++k) {
                // The current byte picks the table row and 100 the column; over black that is
                // entry 100, which the test expects to hold 100.
                uint8_t* p = colorBytes(c, col, r) + k;
                *p = c.target.table[*p * 256 + 100];
            }
}

}  // namespace

TEST(RenderAreaHelper, WritesInsideTheTileKeepTheGuards) {
    for (int16_t planes : {3, 4}) {
        EXPECT_TRUE(test_support::sameWholeAndTiled(20, 15, planes, 7, 4,
                                                    [](RenderContext& c) { lightRect(c, 3, 2, 17, 11); }));
        RenderArea area(6, 5, planes);
        area.setTile(1, 1, 4, 3);
        // The rectangle covers the whole area, so only the clipping to the tile protects the rest.
        // Right and bottom are exclusive: (3, 2) is the tile's last pixel and (4, 2) stays black.
        lightRect(area.context(), 0, 0, 6, 5);
        EXPECT_TRUE(area.guardsIntact());
        EXPECT_EQ(area.at(0, 0, 0), 0);
        EXPECT_EQ(area.at(1, 1, 0), 100);
        EXPECT_EQ(area.at(3, 2, 2), 100);
        EXPECT_EQ(area.at(4, 2, 2), 0);
    }
}

TEST(RenderAreaHelper, NoticesWritesOutsideTheTile) {
    for (int16_t planes : {3, 4}) {
        RenderArea area(6, 5, planes);
        area.setTile(1, 1, 4, 3);
        RenderContext& c = area.context();
        colorBytes(c, 4, 1)[0] = 1;  // one column past the tile's right edge
        EXPECT_FALSE(area.guardsIntact()) << planes;

        // Setting the same tile again renews the guards, so the second stray write is judged by
        // itself.
        area.setTile(1, 1, 4, 3);
        colorBytes(area.context(), 1, 0)[2] = 1;  // the row above the tile
        EXPECT_FALSE(area.guardsIntact()) << planes;
    }
    RenderArea area(6, 5, 4);
    colorBytes(area.context(), 2, 2)[3] = 0;  // the fourth plane
    EXPECT_FALSE(area.guardsIntact());
}
