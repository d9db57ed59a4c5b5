#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "plugin/model/element_defaults.h"
#include "plugin/render/engine_trig.h"
#include "plugin/render/renderers.h"
#include "plugin/render/star_caustic.h"
#include "tests/support/render_area.h"

namespace {

using test_support::RenderArea;

FlareElement starCaustic() {
    FlareElement element;
    std::memset(&element, 0, sizeof element);
    setDefaultElement(kStarCaustic, element);
    return element;
}

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

// Bounding box of the pixels whose first colour byte passes `keep`.
template <typename Keep>
Box boxOf(RenderArea& area, Keep keep) {
    const std::vector<uint8_t>& rgb = area.rgb();
    Box box;
    for (int r = 0; r < area.height(); ++r) {
        for (int c = 0; c < area.width(); ++c) {
            if (!keep(rgb[(static_cast<size_t>(r) * area.width() + c) * 3])) continue;
            box.left = std::min(box.left, c);
            box.right = std::max(box.right, c);
            box.top = std::min(box.top, r);
            box.bottom = std::max(box.bottom, r);
        }
    }
    return box;
}

}  // namespace

TEST(StarCaustic, ElementAtTheImageCenterLeavesTheImageUnchanged) {
    // At the centre the distance, and with it every colour byte, is 0.
    struct Case {
        float position;
        float centerX, centerY;
    };
    const Case cases[] = {{0.0f, 30.0f, 20.0f}, {1.0f, 100.0f, 75.0f}, {-2.0f, 100.4f, 75.4f}};
    for (const Case& c : cases) {
        for (int16_t planes : {int16_t(3), int16_t(4)}) {
            FlareElement element = starCaustic();
            element.position = c.position;
            element.brightness = 5.0f;
            RenderArea area(200, 150, planes);
            area.fillPattern();
            const std::vector<uint8_t> before = area.rgb();
            area.context().settings.centerX = c.centerX;
            area.context().settings.centerY = c.centerY;
            renderStarCaustic(element, area.context());
            EXPECT_EQ(area.rgb(), before) << "position " << c.position << ", " << planes << " planes";
            EXPECT_TRUE(area.guardsIntact());
        }
    }
}

TEST(StarCaustic, TurnsToFaceTheImageCenter) {
    // 480 x 400, image centre (240, 200); radius 48 x 1.5 = 72. The solid
    // core is 0.5 radius long and 0.08 radius thin; the figure is turned by
    // atan2(dy, dx) x 57.2 + 90 degrees, dx and dy pointing to the centre.
    struct Case {
        const char* where;
        float centerX, centerY;
        uint8_t anamorphic;
        int coreLong;  // the core's length along x (0) or y (1)
        int coreLength;
        int outlineWidth;
    };
    const Case cases[] = {
        {"right of the centre (about 270 degrees)", 380.0f, 200.0f, 0, 1, 36, 144},
        {"above the centre (about 180 degrees)", 240.0f, 100.0f, 0, 0, 36, 144},
        {"below the centre (about 0 degrees)", 240.0f, 300.0f, 0, 0, 36, 144},
        {"below, anamorphic", 240.0f, 300.0f, 1, 0, 72, 288},
    };
    for (const Case& c : cases) {
        FlareElement element = starCaustic();
        element.position = 1.0f;
        element.scale = 1.5f;
        element.anamorphic = c.anamorphic;
        std::memset(element.color1, 255, 3);
        RenderArea area(480, 400, 3);
        area.context().settings.centerX = c.centerX;
        area.context().settings.centerY = c.centerY;
        renderStarCaustic(element, area.context());

        const Box lit = boxOf(area, [](uint8_t v) { return v > 0; });
        const int peak = area.at(static_cast<int>(c.centerX), static_cast<int>(c.centerY), 0);
        const Box core = boxOf(area, [peak](uint8_t v) { return v == peak; });
        // The core's thin cusps and the outline's faint tips fall a few
        // pixels short of their geometric size.
        const bool alongX = c.coreLong == 0;
        const int length = alongX ? core.width() : core.height();
        EXPECT_GE(length, c.coreLength * 0.85) << c.where;
        EXPECT_LE(length, c.coreLength + 1) << c.where;
        EXPECT_LE(alongX ? core.height() : core.width(), 7) << c.where;
        const int outlineAlong = alongX ? lit.width() : lit.height();
        const int outlineAcross = alongX ? lit.height() : lit.width();
        EXPECT_GE(outlineAlong, c.outlineWidth * 0.95) << c.where;
        EXPECT_LE(outlineAlong, c.outlineWidth + 1) << c.where;
        EXPECT_GE(outlineAcross, 144 * 0.95) << c.where;
        EXPECT_LE(outlineAcross, 145) << c.where;
        EXPECT_GT(peak, 40) << c.where;  // brighter away from the centre
    }
}

TEST(StarCaustic, FourPointsMakeADiamondAroundAFlatCore) {
    // Outline corners (0, +-40) and (+-40, 0) around (100.5, 100.5); the
    // core's corners (0, +-1.6) and (+-10, 0), filled in the full colour:
    // rows 99 to 102 (scan lines at most 1.5 from the centre), widest in
    // rows 100 and 101, 0.5 off the centre: +-6.875, columns 94 to 107.
    RenderArea area(200, 200, 4);
    const uint8_t color[4] = {200, 100, 50, 255};
    drawCaustic(4, 40.0f, 0.0f, 100.5f, 100.5f, color, area.context(), 0);
    const Box lit = boxOf(area, [](uint8_t v) { return v > 0; });
    EXPECT_NEAR(lit.left, 61, 1);
    EXPECT_NEAR(lit.right, 140, 1);
    EXPECT_NEAR(lit.top, 61, 1);
    EXPECT_NEAR(lit.bottom, 140, 1);
    const Box core = boxOf(area, [](uint8_t v) { return v == 200; });
    EXPECT_EQ(core.left, 94);
    EXPECT_EQ(core.right, 107);
    EXPECT_EQ(core.top, 99);
    EXPECT_EQ(core.bottom, 102);
    EXPECT_EQ(area.at(100, 100, 1), 100);
    EXPECT_EQ(area.at(100, 100, 2), 50);
    // The rim fades towards the outline.
    EXPECT_GT(area.at(100, 90, 0), area.at(100, 70, 0));
    EXPECT_GT(area.at(100, 70, 0), 0);
    EXPECT_TRUE(area.guardsIntact());
}

TEST(StarCaustic, ElementsFarFromTheCenterStayLit) {
    // 16000 pixels left of and above the centre of a 30000 pixel wide area,
    // the 16-bit distance would come out negative and darken the figure.
    // Measured exactly it is 0.754 of the width: colour 192, and the tip of
    // the figure (radius 3000 x 8) reaches into the area, faintly lit.
    FlareElement element = starCaustic();
    element.position = 1.0f;
    element.scale = 8.0f;
    std::memset(element.color1, 255, 3);
    RenderArea area(30000, 8, 3);
    area.context().settings.centerX = -1000.0f;
    area.context().settings.centerY = -15996.0f;
    renderStarCaustic(element, area.context());
    const Box lit = boxOf(area, [](uint8_t v) { return v > 0; });
    EXPECT_GT(lit.width(), 100);
    EXPECT_TRUE(area.guardsIntact());
}

// The offset to the image centre and the facing angle come from the
// unrounded element centre; only the offset is single precision.
TEST(StarCaustic, FacingComesFromTheUnroundedCenter) {
    FlareElement element = starCaustic();
    element.position = -1.32f;
    RenderArea area(700, 620, 3);
    area.context().settings.centerX = 350.3f;
    area.context().settings.centerY = 171.9f;
    const double px = 350.0 + (double(350.3f) - 350.0) * double(-1.32f);
    const double py = 310.0 + (double(171.9f) - 310.0) * double(-1.32f);
    const float dx = static_cast<float>(350.0 - px);
    const float dy = static_cast<float>(310.0 - py);
    ASSERT_NE(dx, static_cast<float>(350.0 - static_cast<float>(px))) << "the case must tell the two apart";
    const StarCausticPlacement place = placeStarCaustic(element, area.context());
    EXPECT_EQ(place.x, px);
    EXPECT_EQ(place.y, py);
    EXPECT_EQ(place.dx, dx);
    EXPECT_EQ(place.dy, dy);
    EXPECT_EQ(place.facing, static_cast<float>(engineAtan2(dy, dx) * 57.2 + 90.0));
}
