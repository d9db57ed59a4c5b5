#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "plugin/model/element_defaults.h"
#include "plugin/render/renderers.h"
#include "tests/support/render_area.h"

namespace {

using test_support::RenderArea;

FlareElement circleSpread() {
    FlareElement e;
    std::memset(&e, 0, sizeof e);
    setDefaultElement(kCircleSpread, e);
    e.brightness = 3.0f;  // bright enough that every circle lights pixels
    e.scale = 1.0f;
    return e;
}

bool anyLight(RenderArea& area) {
    const std::vector<uint8_t>& rgb = area.rgb();
    return std::any_of(rgb.begin(), rgb.end(), [](uint8_t v) { return v != 0; });
}

// Midpoint of the box around every lit pixel.
void litCenter(RenderArea& area, double& x, double& y) {
    const std::vector<uint8_t>& rgb = area.rgb();
    int left = area.width(), right = -1, top = area.height(), bottom = -1;
    for (int r = 0; r < area.height(); ++r) {
        for (int c = 0; c < area.width(); ++c) {
            const uint8_t* pixel = &rgb[(static_cast<size_t>(r) * area.width() + c) * 3];
            if (pixel[0] || pixel[1] || pixel[2]) {
                left = std::min(left, c);
                right = std::max(right, c);
                top = std::min(top, r);
                bottom = std::max(bottom, r);
            }
        }
    }
    x = (left + right + 1) * 0.5;
    y = (top + bottom + 1) * 0.5;
}

}  // namespace

// On a 200 x 200 area the doubled distance Dd of the flare centre from the
// image centre hides a circle once it reaches 200 * (1 - absNoise(i) / 4);
// for circle 0 that is 185.9. Spread width 0 puts every circle on the
// image centre, so a circle that is drawn always lights pixels.
TEST(CircleSpread, HidesCirclesAsTheFlareCenterMovesAway) {
    struct Case {
        const char* name;
        float centerX;
        int16_t count;
        bool lit;
    };
    const Case cases[] = {
        {"flare on the image centre (Dd 0)", 100.0f, 1, true},
        {"circle 0 just inside (Dd 184)", 7.5f, 1, true},
        {"circle 0 just outside (Dd 186)", 7.0f, 1, false},
        {"Dd equal to the larger side hides all", 0.0f, 100, false},
        {"Dd past the larger side hides all", -150.0f, 100, false},
        // A doubled offset of exactly 65536 pixels: kept to 16 bits the
        // distance would wrap to 0 and every circle would show.
        {"flare 32768 pixels off", 100.0f - 32768.0f, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderArea area(200, 200, 3);
        area.context().settings.centerX = c.centerX;
        area.context().settings.centerY = 100.0f;
        FlareElement e = circleSpread();
        e.softness = 0.0f;
        e.count = c.count;
        renderCircleSpread(e, area.context());
        EXPECT_EQ(anyLight(area), c.lit);
    }
}

// With spread width 0 every circle sits at q = position along the offset
// from the flare centre to the image centre, measured from the image
// centre: position 1 is the flare centre mirrored through the image centre.
TEST(CircleSpread, ZeroSpreadWidthStacksEveryCircleOnOnePoint) {
    const float flareX = 60.0f, flareY = 70.0f;  // image centre (100, 100)
    for (float position : {-0.5f, 0.5f, 1.0f}) {
        SCOPED_TRACE(position);
        RenderArea area(200, 200, 3);
        area.context().settings.centerX = flareX;
        area.context().settings.centerY = flareY;
        FlareElement e = circleSpread();
        e.softness = 0.0f;
        e.position = position;
        renderCircleSpread(e, area.context());
        double x, y;
        litCenter(area, x, y);
        EXPECT_NEAR(x, 100.0 + position * (100.0 - flareX), 1.5);
        EXPECT_NEAR(y, 100.0 + position * (100.0 - flareY), 1.5);
    }
}

TEST(CircleSpread, NoCountDrawsNothing) {
    for (int16_t count : {int16_t(0), int16_t(-1), int16_t(-32768)}) {
        RenderArea area(120, 90, 4);
        area.fillPattern();
        const std::vector<uint8_t> before = area.rgb();
        area.context().settings.centerX = 60.0f;  // the image centre: nothing hidden
        area.context().settings.centerY = 45.0f;
        FlareElement e = circleSpread();
        e.count = count;
        renderCircleSpread(e, area.context());
        EXPECT_EQ(area.rgb(), before) << count;
        EXPECT_TRUE(area.guardsIntact());
    }
}

