#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "plugin/model/element_defaults.h"
#include "plugin/render/renderers.h"
#include "tests/support/render_area.h"

namespace {

using test_support::RenderArea;

FlareElement apertureReflection() {
    FlareElement element;
    std::memset(&element, 0, sizeof element);
    setDefaultElement(kApertureReflection, element);
    return element;
}

// Separate runs of lit rows in one column: each ray crossing the column
// lights two or three rows, and neighbouring rays leave dark rows between.
int litRuns(RenderArea& area, int column) {
    const std::vector<uint8_t>& rgb = area.rgb();
    int runs = 0;
    bool lit = false;
    for (int r = 0; r < area.height(); ++r) {
        const bool now = rgb[(static_cast<size_t>(r) * area.width() + column) * 3] > 10;
        if (now && !lit) ++runs;
        lit = now;
    }
    return runs;
}

// The brightest first colour byte of one column.
int columnPeak(RenderArea& area, int column) {
    const std::vector<uint8_t>& rgb = area.rgb();
    int peak = 0;
    for (int r = 0; r < area.height(); ++r) {
        peak = std::max<int>(peak, rgb[(static_cast<size_t>(r) * area.width() + column) * 3]);
    }
    return peak;
}

}  // namespace

TEST(ApertureReflection, DrawsNothingWithTheFlareCenterInTheMiddleOfALargeImage) {
    struct Case {
        int16_t seed1;  // reach
        int16_t seed2;  // aperture offset
    };
    // The defaults and the editor's extremes of reach and offset.
    const Case cases[] = {{350, 1400}, {2000, 0}, {2000, 2000}, {0, 1000}};
    for (const Case& c : cases) {
        FlareElement element = apertureReflection();
        element.seed1 = c.seed1;
        element.seed2 = c.seed2;
        RenderArea area(1600, 1200, 3);
        area.fillPattern();
        const std::vector<uint8_t> before = area.rgb();
        area.context().settings.centerX = 800.0f;
        area.context().settings.centerY = 600.0f;
        renderApertureReflection(element, area.context());
        EXPECT_EQ(area.rgb(), before) << "seed1 " << c.seed1 << ", seed2 " << c.seed2;
    }
}

TEST(ApertureReflection, CombAtTheLeftBorderHasFiveRaysPerSpreadAtFullStrength) {
    // Reach 0.0609375 x 320 = 19.5 pixels, no aperture offset, no noise, no
    // core; white and bright enough that even the outermost rays show.
    // Strength falls with the cube of the distance from the border, and the
    // ray count with it down to half.
    struct Case {
        float spread;
        float centerX;
        int rays;
    };
    const Case cases[] = {
        {3.0f, 0.0f, 15},   // full strength: 5 x spread
        {7.0f, 0.0f, 35},
        {3.0f, 15.0f, 11},  // strength 0.545: 15 x 0.77
        {3.0f, 18.0f, 9},   // strength 0.214
        {3.0f, 20.0f, 0},   // beyond reach
    };
    for (const Case& c : cases) {
        FlareElement element = apertureReflection();
        element.softness = c.spread;
        element.seed2 = 1000;
        element.sides = 3;
        element.option = 0;
        element.count = 800;  // ray starts 26 x 15 / rays rows apart
        element.brightness = 20.0f;
        std::memset(element.color1, 255, 3);
        RenderArea area(320, 600, 3);
        area.context().settings.centerX = c.centerX;
        area.context().settings.centerY = 300.0f;
        renderApertureReflection(element, area.context());
        EXPECT_EQ(litRuns(area, 3), c.rays) << "spread " << c.spread << ", centre x " << c.centerX;
        // The rays enter from the left and fade on their way in.
        if (c.rays > 0) {
            EXPECT_GT(columnPeak(area, 3), columnPeak(area, 200));
        }
    }
}

