#include "plugin/render/light_ray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/render_area.h"

namespace {

using test_support::RenderArea;

RaySegment ray(float x0, float y0, float x1, float y1, int16_t fadeMode = 1, float intensity = 1.0f) {
    return RaySegment{x0, y0, x1, y1, intensity, 1.8f, intensity, intensity, fadeMode};
}

// Columns of the area in which some first colour byte is lit.
std::vector<int> litColumns(RenderArea& area) {
    std::vector<int> columns;
    for (int c = 0; c < area.width(); ++c) {
        for (int r = 0; r < area.height(); ++r) {
            if (area.at(c, r, 0) != 0) {
                columns.push_back(c);
                break;
            }
        }
    }
    return columns;
}

std::vector<int> range(int first, int last) {
    std::vector<int> values;
    for (int i = first; i <= last; ++i) values.push_back(i);
    return values;
}

}  // namespace

TEST(LightRay, CoversThreeRowsAcrossAHorizontalStroke) {
    // Long stroke, so the fade is close to 1 at its start.
    RenderArea area(40, 20, 3);
    drawRay(ray(0.0f, 10.5f, 1000.0f, 10.5f), area.context());
    for (int c = 1; c < 40; ++c) {
        const double a = (1000.0 - c) / 1000.0;
        EXPECT_EQ(area.at(c, 8, 0), 0) << c;
        EXPECT_NEAR(area.at(c, 9, 0), 0.4 * 255 * a, 1.0) << c;
        EXPECT_NEAR(area.at(c, 10, 0), 255 * a, 1.0) << c;
        EXPECT_NEAR(area.at(c, 11, 0), 0.4 * 255 * a, 1.0) << c;
        EXPECT_EQ(area.at(c, 12, 0), 0) << c;
        EXPECT_EQ(area.at(c, 10, 1), area.at(c, 10, 0));
        EXPECT_EQ(area.at(c, 10, 2), area.at(c, 10, 0));
    }
    EXPECT_EQ(area.at(0, 10, 0), 0);  // the start column
}

TEST(LightRay, CoversThreeColumnsAcrossAVerticalStroke) {
    RenderArea area(20, 40, 4);
    drawRay(ray(10.5f, 0.0f, 10.5f, 1000.0f), area.context());
    for (int r = 1; r < 40; ++r) {
        const double a = (1000.0 - r) / 1000.0;
        EXPECT_EQ(area.at(8, r, 1), 0);
        EXPECT_NEAR(area.at(9, r, 1), 0.4 * 255 * a, 1.0) << r;
        EXPECT_NEAR(area.at(10, r, 1), 255 * a, 1.0) << r;
        EXPECT_NEAR(area.at(11, r, 1), 0.4 * 255 * a, 1.0) << r;
        EXPECT_EQ(area.at(12, r, 1), 0);
    }
    EXPECT_EQ(area.at(10, 0, 1), 0);  // the start row
    EXPECT_TRUE(area.guardsIntact());
}

TEST(LightRay, NeverDrawsTheStartColumnAndStopsAtTheEnd) {
    // From 10 to 20 the steps are columns 11..20; the fade reaches 0 at 20.
    RenderArea forward(30, 10, 3);
    drawRay(ray(10.0f, 5.5f, 20.0f, 5.5f), forward.context());
    EXPECT_EQ(litColumns(forward), range(11, 19));

    // Reversed, the same columns are stepped; the bright end is now column 20.
    RenderArea reversed(30, 10, 3);
    drawRay(ray(20.0f, 5.5f, 10.0f, 5.5f), reversed.context());
    EXPECT_EQ(litColumns(reversed), range(11, 20));
    EXPECT_GT(reversed.at(20, 5, 0), reversed.at(12, 5, 0));
    EXPECT_GT(forward.at(11, 5, 0), forward.at(19, 5, 0));
}

TEST(LightRay, DegenerateSegmentsDrawNothing) {
    const RaySegment segments[] = {
        ray(10.0f, 10.0f, 10.0f, 10.0f),
        ray(10.5f, 10.5f, 10.5f, 10.5f, 2),
        ray(10.2f, 10.2f, 10.7f, 10.4f),   // crosses no column beyond its start
        ray(10.2f, 10.2f, 10.4f, 10.9f),   // crosses no row beyond its start
        ray(-50.0f, -40.0f, -10.0f, -5.0f),  // outside the area
        ray(NAN, 3.0f, 10.0f, 3.0f),
    };
    for (const RaySegment& s : segments) {
        RenderArea area(20, 20, 4);
        drawRay(s, area.context());
        EXPECT_EQ(area.rgb(), std::vector<uint8_t>(20 * 20 * 3, 0)) << s.x0 << ", " << s.y0;
        EXPECT_TRUE(area.guardsIntact());
    }
}

TEST(LightRay, FadesFromTheStartOrFromTheMiddle) {
    RenderArea start(120, 20, 3);
    drawRay(ray(0.0f, 10.5f, 100.0f, 10.5f, 1), start.context());
    EXPECT_GE(start.at(1, 10, 0), 250);
    EXPECT_LE(start.at(99, 10, 0), 3);
    EXPECT_EQ(start.at(100, 10, 0), 0);
    for (int c = 2; c <= 100; ++c) EXPECT_LE(start.at(c, 10, 0), start.at(c - 1, 10, 0));

    RenderArea middle(120, 20, 3);
    drawRay(ray(0.0f, 10.5f, 100.0f, 10.5f, 2), middle.context());
    EXPECT_EQ(middle.at(50, 10, 0), 255);
    EXPECT_LE(middle.at(1, 10, 0), 6);
    EXPECT_LE(middle.at(99, 10, 0), 6);
    for (int c = 1; c < 50; ++c) {
        EXPECT_LE(middle.at(c, 10, 0), middle.at(c + 1, 10, 0));
        EXPECT_EQ(middle.at(c, 10, 0), middle.at(100 - c, 10, 0)) << c;
    }
}

TEST(LightRay, SaturatesButNeverDarkens) {
    RenderArea area(40, 20, 3, 200);
    area.setPixel(20, 10, 255, 255, 255);
    drawRay(ray(0.0f, 10.5f, 39.0f, 12.0f, 1, 50.0f), area.context());
    const std::vector<uint8_t>& bytes = area.rgb();
    for (uint8_t b : bytes) EXPECT_GE(b, 200);
    EXPECT_EQ(area.at(20, 10, 0), 255);
    EXPECT_EQ(area.at(5, 10, 0), 255);  // far over full intensity: white
}

TEST(LightRay, TiledRenderEqualsTheWholeRender) {
    const RaySegment segments[] = {
        ray(2.3f, 3.7f, 37.9f, 20.2f),          // shallow
        ray(30.1f, 1.2f, 22.6f, 28.8f, 2),      // steep, upwards in x
        ray(39.5f, 27.0f, 0.5f, 0.5f),          // reversed diagonal
        ray(-15.0f, 14.0f, 60.0f, 9.0f, 2),     // crosses the whole area
        ray(20.0f, -10.0f, 21.0f, 45.0f),       // vertical, through the area
        ray(-50000.0f, 3.0f, 60000.0f, 25.0f),  // far beyond 16-bit columns
        ray(-std::numeric_limits<float>::infinity(), 5.5f, 30.0f, 5.5f, 1, 3.0f),
    };
    for (int16_t planes : {3, 4}) {
        for (const RaySegment& s : segments) {
            const auto draw = [&s](RenderContext& c) { drawRay(s, c); };
            const bool changes = !std::isinf(s.x0);
            EXPECT_TRUE(test_support::sameWholeAndTiled(40, 30, planes, 7, 5, draw, changes))
                << s.x0 << ", " << s.y0 << " planes " << planes;
            EXPECT_TRUE(test_support::sameWholeAndTiled(40, 30, planes, 16, 32, draw, changes))
                << s.x0 << ", " << s.y0 << " planes " << planes;
        }
    }
}

// Bands one or three rows high (and columns one wide) across a wide area:
// long, shallow and steep strokes, far-off starts and large coordinates,
// where the walk skips every step that cannot reach the band.
TEST(LightRay, ThinBandsEqualTheWholeRender) {
    uint32_t seed = 12345;
    const auto next = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
    };
    const auto draw = [&](RenderContext& c) {
        seed = 12345;
        for (int i = 0; i < 60; ++i) {
            const float x0 = next(-3000.0f, 4000.0f), y0 = next(-400.0f, 500.0f);
            const float x1 = next(-3000.0f, 4000.0f), y1 = next(-400.0f, 500.0f);
            drawRay(ray(x0, y0, x1, y1, static_cast<int16_t>(1 + (i & 1))), c);
        }
        drawRay(ray(-20000.5f, 3.25f, 30000.0f, 90.75f), c);  // 50000 columns, 88 rows
        drawRay(ray(1200.0f, -9000.0f, 1230.0f, 9000.0f, 2), c);
    };
    EXPECT_TRUE(test_support::sameWholeAndTiled(1500, 100, 3, 1500, 1, draw));
    EXPECT_TRUE(test_support::sameWholeAndTiled(1500, 100, 4, 1500, 3, draw));
    EXPECT_TRUE(test_support::sameWholeAndTiled(1500, 100, 3, 1, 100, draw));
}
