// SpikeBall, PhotonSpikeBall and RandomFan: their edge cases. Tiles,
// extremes and reference images: every_type_test.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "plugin/model/element_defaults.h"
#include "plugin/render/renderers.h"
#include "tests/support/element_fixtures.h"
#include "tests/support/render_area.h"

namespace {

using test_support::RenderArea;
using test_support::Renderer;
using test_support::defaultElement;
using test_support::anyLight;
using test_support::lit;
using test_support::renderOnBlack;

// Renders single elements on a black background and compares the resulting bytes, three per pixel,
// either with a second rendering or with the geometry expected of the spikes. Checks that hold for
// all three renderers loop over one table of these entries; the rest call one renderer directly.
// Tests that expect two equal pictures also need proof of light somewhere, since two black
// pictures would match as well.
struct SpikeType {
    const char* name;
    int16_t type;
    Renderer render;
};

// An entry added here goes through both table-driven tests below, so type and render must belong
// together: the type picks the default element that render then draws.
const SpikeType kSpikeTypes[] = {
    {"SpikeBall", kSpikeBall, renderSpikeBall},
    {"PhotonSpikeBall", kPhotonSpikeBall, renderPhotonSpikeBall},
    {"RandomFan", kRandomFan, renderRandomFan},
};

}  // namespace

TEST(SpikeRenderers, SameElementSamePixelsAndTheSeedChangesThePattern) {
    for (const SpikeType& t : kSpikeTypes) {
        const FlareElement e = defaultElement(t.type);
        FlareElement reseeded = e;
        // The sum is an int, so it is cast back to the field's 16 bits.
        reseeded.seed1 = static_cast<int16_t>(e.seed1 + 1);
        const auto first = renderOnBlack(t.render, e, 160, 120, 60.0f, 50.0f);
        EXPECT_TRUE(anyLight(first)) << t.name;
        EXPECT_EQ(first, renderOnBlack(t.render, e, 160, 120, 60.0f, 50.0f)) << t.name;
        EXPECT_NE(first, renderOnBlack(t.render, reseeded, 160, 120, 60.0f, 50.0f)) << t.name;
    }
}

TEST(SpikeRenderers, OnlySpikeBallReadsTheAnamorphicFlag) {
    for (const SpikeType& t : kSpikeTypes) {
        FlareElement e = defaultElement(t.type);
        const auto plain = renderOnBlack(t.render, e, 160, 120, 60.0f, 50.0f);
        e.anamorphic = 1;
        // The comparison itself is the value under test: it must be false for kSpikeBall, whose
        // picture has to change with the flag, and true for the other two.
        EXPECT_EQ(renderOnBlack(t.render, e, 160, 120, 60.0f, 50.0f) == plain, t.type != kSpikeBall) << t.name;
    }
}

// Works in two passes: the farthest lit pixel gives the direction of the line, then each lit pixel
// is measured against that line and counted on its side of the centre.
TEST(SpikeBallRenderer, CountZeroOrBelowStillDrawsOnePairOfOppositeSpikes) {
    // Every lit pixel lies on one line through the centre, on both sides of it.
    const float cx = 100.0f, cy = 80.0f;
    for (int16_t count : {int16_t(0), int16_t(-3)}) {
        FlareElement e = defaultElement(kSpikeBall);
        e.count = count;
        const auto rgb = renderOnBlack(renderSpikeBall, e, 200, 160, cx, cy);
        double dirX = 0, dirY = 0;  // direction to the farthest lit pixel
        for (size_t p = 0; p < rgb.size() / 3; ++p) {
            // Index to pixel centre for a row of 200: p = 500 is column 100, row 2, so dx is 0.5
            // and dy is 2.5 - 80 = -77.5.
            const double dx = p % 200 + 0.5 - cx, dy = p / 200 + 0.5 - cy;
            if (lit(rgb, p) && dx * dx + dy * dy > dirX * dirX + dirY * dirY) dirX = dx, dirY = dy;
        }
        const double length = std::sqrt(dirX * dirX + dirY * dirY);
        // Stops here when there is next to no light, because length is the divisor below and a
        // very short direction would say little about the line.
        ASSERT_GT(length, 10.0) << count;
        int ahead = 0, behind = 0;
        for (size_t p = 0; p < rgb.size() / 3; ++p) {
            if (!lit(rgb, p)) continue;
            const double dx = p % 200 + 0.5 - cx, dy = p / 200 + 0.5 - cy;
            // The cross product over the length is the distance from the line in pixels. With a
            // direction of (30, 40), length 50, a pixel at (4, 3) is |160 - 90| / 50 = 1.4 away
            // and passes.
            EXPECT_LT(std::fabs(dx * dirY - dy * dirX) / length, 2.5) << "off the line at " << p;
            (dx * dirX + dy * dirY > 0 ? ahead : behind)++;
        }
        EXPECT_GT(ahead, 5) << count;
        EXPECT_GT(behind, 5) << count;
    }
}

TEST(SpikeBallRenderer, AnamorphicHalvesTheWidth) {
    // Horizontal and vertical reach of the light around the centre.
    const auto reach = [](const std::vector<uint8_t>& rgb, int width, float cx, float cy, bool horizontal) {
        // Stays 0 when nothing is lit.
        double most = 0;
        for (size_t p = 0; p < rgb.size() / 3; ++p) {
            if (!lit(rgb, p)) continue;
            const double d = horizontal ? std::fabs(p % width + 0.5 - cx) : std::fabs(p / width + 0.5 - cy);
            if (d > most) most = d;
        }
        return most;
    };
    FlareElement e = defaultElement(kSpikeBall);
    e.scale = 0.3f;  // keeps every spike inside the area
    const auto plain = renderOnBlack(renderSpikeBall, e, 400, 300, 200.0f, 150.0f);
    e.anamorphic = 1;
    const auto narrow = renderOnBlack(renderSpikeBall, e, 400, 300, 200.0f, 150.0f);
    // The centre is 200 pixels from either side edge, so a reach under 190 shows that the plain
    // picture is not cut off there. A clipped reach would make the halving below meaningless.
    ASSERT_LT(reach(plain, 400, 200, 150, true), 190.0);
    // A plain reach of 120.5, for example, allows 57.25 to 63.25 here, while the vertical reach
    // has to stay as it was.
    EXPECT_NEAR(reach(narrow, 400, 200, 150, true), reach(plain, 400, 200, 150, true) / 2, 3.0);
    EXPECT_NEAR(reach(narrow, 400, 200, 150, false), reach(plain, 400, 200, 150, false), 2.0);
}

TEST(PhotonSpikeBallRenderer, CountBelowOneDrawsNothing) {
    // The lowest value, -32768, has no positive counterpart in 16 bits, so it also covers
    // arithmetic on the count that could wrap.
    for (int16_t count : {int16_t(0), int16_t(-1), std::numeric_limits<int16_t>::min()}) {
        FlareElement e = defaultElement(kPhotonSpikeBall);
        e.count = count;
        EXPECT_FALSE(anyLight(renderOnBlack(renderPhotonSpikeBall, e, 160, 120, 60.0f, 50.0f))) << count;
    }
}

TEST(PhotonSpikeBallRenderer, IgnoresTheFlareColor) {
    const FlareElement e = defaultElement(kPhotonSpikeBall);
    const auto white = renderOnBlack(renderPhotonSpikeBall, e, 160, 120, 60.0f, 50.0f);
    const auto red = renderOnBlack(renderPhotonSpikeBall, e, 160, 120, 60.0f, 50.0f, [](RenderContext& c) {
        // Color and tint are separate fields, so both change: reading either one would show up as
        // a different picture.
        c.settings.colorG = c.settings.tintG = 0.2f;
        c.settings.colorB = c.settings.tintB = 0.0f;
    });
    EXPECT_TRUE(anyLight(white));
    EXPECT_EQ(white, red);
}

TEST(RandomFanRenderer, CountZeroDrawsTheFansOfOneStep) {
    FlareElement e = defaultElement(kRandomFan);
    e.count = 1;
    const auto one = renderOnBlack(renderRandomFan, e, 160, 120, 60.0f, 50.0f);
    e.count = 0;
    EXPECT_EQ(renderOnBlack(renderRandomFan, e, 160, 120, 60.0f, 50.0f), one);
    // The control: without a visible change at 2, the match between 0 and 1 could just mean that
    // the count is ignored.
    e.count = 2;
    EXPECT_NE(renderOnBlack(renderRandomFan, e, 160, 120, 60.0f, 50.0f), one);
}

TEST(RandomFanRenderer, LeavesTheCallersContextUnchanged) {
    RenderArea area(160, 120, 4);
    RenderContext& c = area.context();
    c.settings.centerX = 60.0f;
    c.settings.centerY = 50.0f;
    c.settings.tintR = 0.5f;
    c.settings.colorR = 0.5f;
    RenderContext before;
    // A byte copy that includes padding, as the memcmp needs. It holds the profile pointers but
    // not the arrays behind them, so the renderer may write to those and still pass.
    std::memcpy(&before, &c, sizeof before);
    FlareElement e = defaultElement(kRandomFan);
    e.color1[0] = 10;
    renderRandomFan(e, c);
    EXPECT_EQ(std::memcmp(&before, &c, sizeof before), 0);
    EXPECT_TRUE(anyLight(area.rgb()));
}

