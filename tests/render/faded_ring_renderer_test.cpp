// FadedRing: the three rings it builds (amplitudes faded by the distance to
// the image centre, widths from the area's width) and the ring it lays.
// Tiles, extremes and the reference image: every_type_test.cpp.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "plugin/model/element_defaults.h"
#include "plugin/render/profiles.h"
#include "plugin/render/renderers.h"
#include "tests/support/render_area.h"

namespace {

using test_support::RenderArea;

// Zeroes the element first, so that a field the defaults do not set holds zero rather than stack
// contents. Position and scale go in after setDefaultElement, which could otherwise overwrite
// them.
FlareElement fadedRing(float position, float scale) {
    FlareElement e;
    std::memset(&e, 0, sizeof e);
    setDefaultElement(kFadedRing, e);
    e.position = position;
    e.scale = scale;
    return e;
}

// Joins the first scratchLength entries of the red, green and blue profiles, in that order, so
// that one vector comparison covers all three channels and also fails when the lengths differ.
std::vector<uint8_t> profileOf(const RenderContext& c) {
    std::vector<uint8_t> all;
    for (const uint8_t* array : {c.scratch.profileR, c.scratch.profileG, c.scratch.profileB}) {
        all.insert(all.end(), array, array + c.scratch.scratchLength);
    }
    return all;
}

}  // namespace

// The expected profile is built by calling ringProfile and blurProfile directly on a second area
// of the same size. The test therefore pins the arguments the renderer picks, not the shape those
// two functions produce.
TEST(FadedRingRenderer, ProfileIsThreeRingsFadedByTheDistanceToTheCenter) {
    // Amplitudes 170:50:5, 50:50:5 and 5:10:60 times F = (J + 1) / 2; rim
    // widths width/30 and width/15 entries, blur radius width/130 entries.
    struct Ring {
        float radius;
        int16_t r, g, b;
        uint8_t mode;
        int16_t width;
    };
    // Amplitudes are cut to whole numbers, not rounded: with F 0.75, 170 gives 127.5 and is listed
    // as 127, and 5 gives 3.75, listed as 3. The first radius is a quarter of the width, the other
    // two 0.98 of it: 260 gives 65 and 63.7. Widths are listed before any raising to the minimum.
    const struct {
        const char* name;
        int16_t width, height;
        float centerX;
        std::vector<Ring> rings;
        int16_t blurRadius;
        float blurExtent;
    } cases[] = {
        {"at the image centre, F 0.5", 120, 90, 60.0f,
         {{30.0f, 85, 25, 2, kProfileReplace, 4}, {29.4f, 25, 25, 2, kProfileScreen, 4},
          {29.4f, 2, 5, 30, kProfileScreen, 8}},
         0, 0.0f},
        {"half a width from the centre, F 0.75", 120, 90, 0.0f,
         {{30.0f, 127, 37, 3, kProfileReplace, 4}, {29.4f, 37, 37, 3, kProfileScreen, 4},
          {29.4f, 3, 7, 45, kProfileScreen, 8}},
         0, 0.0f},
        {"wider area: wider rims and a blur", 260, 100, 130.0f,
         {{65.0f, 85, 25, 2, kProfileReplace, 8}, {63.7f, 25, 25, 2, kProfileScreen, 8},
          {63.7f, 2, 5, 30, kProfileScreen, 17}},
         2, 78.0f},
        {"narrower than 30 pixels: rim width 0, raised to 4", 20, 20, 10.0f,
         {{5.0f, 85, 25, 2, kProfileReplace, 0}, {4.9f, 25, 25, 2, kProfileScreen, 0},
          {4.9f, 2, 5, 30, kProfileScreen, 1}},
         0, 0.0f},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        RenderArea area(k.width, k.height, 3);
        area.context().settings.centerX = k.centerX;
        // Half the height keeps the vertical distance to the image centre at zero, so F depends on
        // centerX alone.
        area.context().settings.centerY = k.height * 0.5f;
        renderFadedRing(fadedRing(1.0f, 1.0f), area.context());

        RenderArea expected(k.width, k.height, 3);
        // The rings must be laid in the listed order: the first replaces, and the later two are
        // screened onto what is already there.
        for (const Ring& ring : k.rings) {
            ringProfile(expected.context(), ring.radius, ring.r, ring.g, ring.b, ring.mode, ring.width);
        }
        blurProfile(expected.context(), k.blurRadius, k.blurExtent);
        EXPECT_EQ(profileOf(area.context()), profileOf(expected.context()));
    }
}

TEST(FadedRingRenderer, AtTheCenterARoundRingOfTheFlareColor) {
    for (int16_t planes : {int16_t(3), int16_t(4)}) {
        SCOPED_TRACE(planes);
        RenderArea area(120, 90, planes);
        RenderContext& c = area.context();
        c.settings.centerX = 60.0f;
        c.settings.centerY = 45.0f;
        // With no green or blue in the flare colour, every green and blue byte must stay 0, which
        // the loop below checks.
        c.settings.colorG = c.settings.colorB = 0.0f;  // a pure red flare colour
        renderFadedRing(fadedRing(0.0f, 1.0f), c);
        // The red rim peaks 4 entries inside the 30-pixel radius: 29 pixels
        // out in every direction; the middle stays dark.
        const int rim[][2] = {{89, 45}, {31, 45}, {60, 74}, {60, 16}};
        for (const auto& p : rim) EXPECT_GT(area.at(p[0], p[1], 0), 60) << p[0] << ", " << p[1];
        EXPECT_EQ(area.at(60, 45, 0), 0);
        // 33 pixels out is past the 30-pixel radius, so the ring must have ended.
        EXPECT_EQ(area.at(60 + 33, 45, 0), 0);
        const std::vector<uint8_t>& rgb = area.rgb();
        for (size_t i = 0; i < rgb.size(); i += 3) {
            ASSERT_EQ(rgb[i + 1], 0) << "pixel " << i / 3;
            ASSERT_EQ(rgb[i + 2], 0) << "pixel " << i / 3;
        }
        EXPECT_TRUE(area.guardsIntact());
    }
}

TEST(FadedRingRenderer, ScaleZeroDrawsTheSmallestRing) {
    // Radius 0 is raised to 4 pixels and rim widths to 4 entries.
    RenderArea area(120, 90, 3);
    area.context().settings.centerX = 40.0f;
    area.context().settings.centerY = 30.0f;
    renderFadedRing(fadedRing(1.0f, 0.0f), area.context());
    int lit = 0;
    const std::vector<uint8_t>& rgb = area.rgb();
    for (int r = 0; r < 90; ++r) {
        for (int c = 0; c < 120; ++c) {
            const uint8_t* p = &rgb[(r * 120 + c) * 3];
            if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
            ++lit;
            // Allows one pixel beyond the 4-pixel radius.
            EXPECT_LE((c - 40) * (c - 40) + (r - 30) * (r - 30), 5 * 5) << c << ", " << r;
        }
    }
    // Without this, a renderer that draws nothing would pass the loop above.
    EXPECT_GT(lit, 10);
    // Four entries make one pixel here, so the 4-pixel radius ends at entry 16 and the red profile
    // must be empty from there on.
    for (int k = 16; k < area.context().scratch.scratchLength; ++k)
        ASSERT_EQ(area.context().scratch.profileR[k], 0) << k;
}

