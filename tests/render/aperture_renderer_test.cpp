#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "plugin/model/element_defaults.h"
#include "plugin/render/renderers.h"
#include "tests/support/golden.h"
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

TEST(ApertureReflection, DrawsNothingWithTheFlareCentreInTheMiddleOfALargeImage) {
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
        area.context().centerX = 800.0f;
        area.context().centerY = 600.0f;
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
        area.context().centerX = c.centerX;
        area.context().centerY = 300.0f;
        renderApertureReflection(element, area.context());
        EXPECT_EQ(litRuns(area, 3), c.rays) << "spread " << c.spread << ", centre x " << c.centerX;
        // The rays enter from the left and fade on their way in.
        if (c.rays > 0) {
            EXPECT_GT(columnPeak(area, 3), columnPeak(area, 200));
        }
    }
}

TEST(ApertureReflection, SameInOnePieceAndInTiles) {
    // Flare centre near the top left corner: combs and cores at two borders,
    // with noise, crossing many tile edges.
    FlareElement element = apertureReflection();
    element.sides = 9;
    element.brightness = 3.0f;
    for (int16_t planes : {int16_t(3), int16_t(4)}) {
        EXPECT_TRUE(test_support::sameWholeAndTiled(200, 150, planes, 37, 23, [&](RenderContext& context) {
            context.centerX = -4.0f;
            context.centerY = 6.0f;
            renderApertureReflection(element, context);
        })) << planes << " planes";
    }
}

TEST(ApertureReflection, StaysInsideTheTileAtTheExtremes) {
    constexpr float kHuge = std::numeric_limits<float>::max();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Variant {
        const char* name;
        void (*change)(FlareElement&);
    };
    const Variant variants[] = {
        {"editor maximum",
         [](FlareElement& e) {
             e.brightness = 5.0f, e.scale = 5.0f, e.softness = 50.0f, e.count = 100, e.sides = 16;
             e.seed1 = 2000, e.seed2 = 2000;
         }},
        {"editor minimum",
         [](FlareElement& e) {
             e.brightness = 0.01f, e.scale = 0.1f, e.softness = 0.1f, e.count = 1, e.sides = 3;
             e.seed1 = 0, e.seed2 = 0;
         }},
        {"16-bit maximum", [](FlareElement& e) { e.count = e.sides = e.seed1 = e.seed2 = 32767; }},
        {"16-bit minimum", [](FlareElement& e) { e.count = e.sides = e.seed1 = e.seed2 = -32768; }},
        // 32767 rays a comb, kept short: all of them crossing a 5000 pixel
        // row takes seconds.
        {"huge spread", [](FlareElement& e) { e.softness = kHuge, e.scale = 0.01f; }},
        {"huge scale and brightness", [](FlareElement& e) { e.scale = kHuge, e.brightness = kHuge; }},
        {"negative and infinite",
         [](FlareElement& e) {
             e.softness = -kHuge, e.scale = -std::numeric_limits<float>::infinity(), e.brightness = -1.0f;
         }},
        {"far along the axis", [](FlareElement& e) { e.position = -kHuge; }},
        {"not a number", [](FlareElement& e) { e.softness = e.scale = e.position = e.brightness = kNaN; }},
    };
    struct Area {
        int16_t width, height;
        float centerX, centerY;
    };
    const Area areas[] = {
        {1, 1, 0.0f, 0.0f},       {1, 5000, 0.0f, 2500.0f},  {5000, 1, 0.0f, 0.0f},
        {5000, 1, 5000.0f, 1.0f}, {64, 48, -1e9f, 1e9f},     {64, 48, kHuge, -kHuge},
    };
    for (const Variant& v : variants) {
        for (const Area& a : areas) {
            for (int16_t planes : {int16_t(3), int16_t(4)}) {
                SCOPED_TRACE(testing::Message() << v.name << ", " << a.width << " x " << a.height << ", centre "
                                                << a.centerX << ", " << a.centerY << ", " << planes << " planes");
                FlareElement element = apertureReflection();
                v.change(element);
                RenderArea area(a.width, a.height, planes);
                area.context().centerX = a.centerX;
                area.context().centerY = a.centerY;
                renderApertureReflection(element, area.context());
                ASSERT_TRUE(area.guardsIntact());
            }
        }
    }
}

TEST(ApertureReflection, ReferenceImage) {
    // The flare centre just beyond the left border: one comb at full strength.
    EXPECT_GOLDEN("aperturereflection", renderElementImage(kApertureReflection, 160, 120, -0.05f, 0.5f));
}
