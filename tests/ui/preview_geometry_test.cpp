// The flare dialog's preview: factor, request, placement in the window and
// pointer positions.
#include <gtest/gtest.h>

#include "plugin/ui/flare/preview_geometry.h"

namespace {

// Follows the preview from the filter area to the pointer. previewScaleFactor picks a whole factor
// and the scaled area, setUpPreview writes both into the filter record and asks the host for the
// pixels, and placePreview centres or crops the result in the window. The destination offsets it
// returns are what clickCenter and dragCenter subtract to turn client positions into preview
// positions.
bool sameRect(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

int gAdvanceCalls = 0;
// The odd return value lets the test see that setUpPreview hands the host's answer back unchanged.
OSErr PI_CDECL countingAdvance() {
    ++gAdvanceCalls;
    return -42;
}

}  // namespace

struct FactorCase {
    Rect filter, frame;
    int factor;
    Rect scaled;
};

TEST(PreviewScaleFactor, SmallestWholeFactorThatFitsTheFrameLessTwoPixels) {
    // The inset takes 2 pixels from each side. In the first case 2000 / 396 is about 5.05 and 1500
    // / 252 about 5.95, so the factor is 6 and the area 1500 / 6 = 250 by 2000 / 6 = 333. The
    // fifth case shows that the scaled area keeps the filter's origin, not the frame's: 100 / 12 =
    // 8 and 60 / 12 = 5.
    const FactorCase cases[] = {
        {{0, 0, 1500, 2000}, {0, 0, 256, 400}, 6, {0, 0, 250, 333}},  // 396 x 252 after the inset
        {{0, 0, 200, 300}, {0, 0, 256, 400}, 1, {0, 0, 200, 300}},    // smaller than the frame
        {{0, 0, 252, 396}, {0, 0, 256, 400}, 1, {0, 0, 252, 396}},    // exactly the inset frame
        {{0, 0, 252, 397}, {0, 0, 256, 400}, 2, {0, 0, 126, 198}},
        {{100, 60, 3100, 4060}, {5, 5, 265, 409}, 12, {8, 5, 258, 338}},
        {{0, 0, 0, 0}, {0, 0, 256, 400}, 1, {0, 0, 0, 0}},  // an empty area
        {{0, 0, 50, 50}, {0, 0, 3, 3}, 1, {0, 0, 50, 50}},  // a frame with no room inside
    };
    for (const FactorCase& c : cases) {
        // The call overwrites its frame argument with the scaled area, so each case works on a
        // copy.
        Rect frame = c.frame;
        EXPECT_EQ(previewScaleFactor(c.filter, frame), c.factor);
        EXPECT_TRUE(sameRect(frame, c.scaled)) << frame.top << ' ' << frame.left << ' ' << frame.bottom << ' '
                                               << frame.right;
    }
}

TEST(SetUpPreview, AsksForTheDownSampledAreaWithEdgeReplication) {
    for (int mask = 0; mask < 4; ++mask) {
        FilterRecord r = {};
        r.filterRect = {0, 0, 1500, 2000};
        r.planes = 4;
        r.haveMask = mask & 1;
        r.isFloating = (mask & 2) != 0;
        r.maskRate = kFixedOne;
        r.advanceState = &countingAdvance;
        Rect frame = {0, 0, 256, 400};
        int factor = 0;
        gAdvanceCalls = 0;
        EXPECT_EQ(setUpPreview(r, frame, factor), -42);  // advanceState's answer
        EXPECT_EQ(gAdvanceCalls, 1);
        EXPECT_EQ(factor, 6);
        const Rect scaled = {0, 0, 250, 333};
        EXPECT_TRUE(sameRect(r.inRect, scaled));
        EXPECT_TRUE(sameRect(r.outRect, scaled));
        EXPECT_EQ(r.inLoPlane, 0);
        EXPECT_EQ(r.inHiPlane, 3);
        EXPECT_EQ(r.outLoPlane, 0);
        EXPECT_EQ(r.outHiPlane, 3);
        EXPECT_EQ(r.inputRate, 6 * kFixedOne);
        EXPECT_EQ(r.inputPadding, -1);
        EXPECT_EQ(r.outputPadding, -1);
        EXPECT_EQ(r.maskRate, r.haveMask ? 6 * kFixedOne : kFixedOne);
        const bool floatingMask = r.haveMask && r.isFloating;
        // The mask rate follows haveMask alone, but the mask rectangle and padding are set only
        // when the selection floats as well; otherwise they keep their zeros.
        EXPECT_EQ(sameRect(r.maskRect, scaled), floatingMask);
        EXPECT_EQ(r.maskPadding, floatingMask ? -1 : 0);
    }
}

TEST(PlacePreview, CentersASmallerAreaAndCropsALargerOne) {
    // 300 x 200 in a 404 x 260 window.
    PreviewPlacement p = placePreview(Rect{0, 0, 200, 300}, 404, 260);
    EXPECT_EQ(p.destinationColumn, 52);
    EXPECT_EQ(p.destinationRow, 30);
    EXPECT_TRUE(sameRect(p.source, Rect{0, 0, 200, 300}));
    // A click at client pixel (52, 30) is preview pixel (0, 0).
    EXPECT_EQ(clickCenter(52, p.destinationColumn), 0.0f);
    EXPECT_EQ(clickCenter(30, p.destinationRow), 0.0f);

    // Cropping is centred too: (500 - 404) / 2 = 48 columns and (300 - 260) / 2 = 20 rows are cut
    // from each side, counted from the area's own origin, so the source starts at column 68 and
    // row 30.
    p = placePreview(Rect{10, 20, 310, 520}, 404, 260);  // 500 x 300
    EXPECT_EQ(p.destinationColumn, 0);
    EXPECT_EQ(p.destinationRow, 0);
    EXPECT_TRUE(sameRect(p.source, Rect{30, 68, 290, 472}));
}

TEST(PreviewDrag, StopsAtMinus320TowardsTopLeftAndHasNoUpperLimit) {
    EXPECT_EQ(dragCenter(100, 52), 48.0f);
    EXPECT_EQ(dragCenter(-200, 52), -252.0f);
    EXPECT_EQ(dragCenter(-1000, 52), -320.0f);
    EXPECT_EQ(dragCenter(5000, 52), 4948.0f);
    // Positions are taken as signed 16-bit values.
    EXPECT_EQ(dragCenter(40000, 0), -320.0f);
    // A click has no limit.
    EXPECT_EQ(clickCenter(-1000, 52), -1052.0f);
}
