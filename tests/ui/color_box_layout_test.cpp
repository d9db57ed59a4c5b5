// The colour box's swatch and its shadow.
#include <gtest/gtest.h>

#include "plugin/ui/controls/color_box_layout.h"

// Checks that a box of height kColorBoxHeight gets a 39 x 17 swatch and a shadow of the same size,
// moved one pixel right and down.
TEST(ColorBoxLayout, SwatchHasAOnePixelShadowRightAndBelow) {
    const ColorBoxFrames f = colorBoxFrames(kColorBoxHeight);
    EXPECT_EQ(f.swatch.left, 0);
    EXPECT_EQ(f.swatch.top, 13);
    EXPECT_EQ(f.swatch.right, 39);
    EXPECT_EQ(f.swatch.bottom, 30);
    EXPECT_EQ(f.shadow.left, 1);
    EXPECT_EQ(f.shadow.top, 14);
    EXPECT_EQ(f.shadow.right, 40);
    EXPECT_EQ(f.shadow.bottom, 31);
}
