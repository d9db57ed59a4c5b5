// Disc and Ellipse: the segmented profile they build from the element's
// lengths, where the stamp puts it, the Ellipse's squash and shading
// towards the image centre. Tiles, extremes and reference images:
// every_type_test.cpp.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "plugin/model/element_defaults.h"
#include "plugin/render/flare_axis.h"
#include "plugin/render/numeric.h"
#include "plugin/render/profiles.h"
#include "plugin/render/renderers.h"
#include "tests/support/render_area.h"

namespace {

using test_support::RenderArea;

// On a 200 x 150 area the base size is 100 pixels, so these lengths are a
// 5-pixel hole (count 6), a 5-pixel rising edge, a 10-pixel plateau and a
// 5-pixel falling edge: profile entries [0, 20) dark, [20, 40) rising,
// [40, 80) flat, [80, 100) falling, 100 on dark. Straight edges (angle -90).
FlareElement apertureElement(int16_t type) {
    FlareElement e;
    std::memset(&e, 0, sizeof e);
    setDefaultElement(type, e);
    e.position = 1.0f;
    e.scale = 1.0f;
    e.brightness = 1.0f;
    e.count = 6;
    e.seed1 = 50;
    e.seed2 = 100;
    e.seed3 = 50;
    e.angle = -90.0f;
    e.option = 0;
    e.anamorphic = 0;
    e.color1[0] = 200;
    e.color1[1] = 100;
    e.color1[2] = 50;
    return e;
}

// A 200 x 150 area with the flare centre at (cx, cy).
void placeFlare(RenderArea& area, float cx, float cy) {
    area.context().settings.centerX = cx;
    area.context().settings.centerY = cy;
}

std::vector<uint8_t> redProfile(const RenderContext& c) {
    return std::vector<uint8_t>(c.scratch.profileR, c.scratch.profileR + c.scratch.scratchLength);
}

}  // namespace

TEST(DiscRenderer, LaysHoleRampsAndPlateauAroundTheFlareCenter) {
    for (int16_t planes : {int16_t(3), int16_t(4)}) {
        SCOPED_TRACE(planes);
        RenderArea area(200, 150, planes);
        placeFlare(area, 100.0f, 75.0f);
        renderDisc(apertureElement(kDisc), area.context());
        // Along row 75 column c reads entry 4 * |100 - c|.
        const struct {
            int column;
            uint8_t red, green, blue;
        } cases[] = {
            {100, 0, 0, 0},     {103, 0, 0, 0},    // hole
            {107, 79, 39, 19},                     // rising edge, 8 of 20 entries up
            {115, 200, 100, 50}, {85, 200, 100, 50},  // plateau, both sides
            {122, 119, 59, 29},                    // falling edge, 8 of 20 entries down
            {126, 0, 0, 0},     {74, 0, 0, 0},     // outside
        };
        for (const auto& k : cases) {
            EXPECT_EQ(area.at(k.column, 75, 0), k.red) << k.column;
            EXPECT_EQ(area.at(k.column, 75, 1), k.green) << k.column;
            EXPECT_EQ(area.at(k.column, 75, 2), k.blue) << k.column;
        }
        EXPECT_EQ(area.at(100, 60, 0), 200);  // plateau above the centre
        EXPECT_TRUE(area.guardsIntact());
    }
}

TEST(DiscRenderer, EdgeExponentHoleAndRampCases) {
    // Entry 30 sits halfway up the rising edge; entry 0 is the centre.
    const struct {
        const char* name;
        float angle;
        int16_t count, seed1, seed2, seed3;
        std::vector<std::pair<int, uint8_t>> entries;  // profile index, red level
    } cases[] = {
        {"straight edges at angle -90", -90.0f, 6, 50, 100, 50, {{19, 0}, {20, 0}, {30, 100}, {40, 200}, {100, 0}}},
        {"exponent 195/90 at angle 15", 15.0f, 6, 50, 100, 50, {{30, 44}, {40, 200}}},  // powerCurve(2048) = 912
        {"exponent 3 at angle 90", 90.0f, 6, 50, 100, 50, {{30, 25}, {40, 200}}},
        {"count 1: no hole, rising from the centre", -90.0f, 1, 50, 100, 50,
         {{0, 0}, {10, 100}, {20, 200}, {59, 200}, {70, 99}, {80, 0}}},
        {"no ramps: a 4-entry falling edge at the centre", -90.0f, 1, 0, 0, 0,
         {{0, 200}, {1, 150}, {2, 100}, {3, 50}, {4, 0}}},
        {"no ramps: hole, then 4 entries up and 4 down", -90.0f, 6, 0, 0, 0,
         {{19, 0}, {20, 0}, {21, 50}, {23, 150}, {24, 200}, {27, 50}, {28, 0}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        RenderArea area(200, 150, 3);
        placeFlare(area, 100.0f, 75.0f);
        FlareElement e = apertureElement(kDisc);
        e.angle = k.angle;
        e.count = k.count;
        e.seed1 = k.seed1;
        e.seed2 = k.seed2;
        e.seed3 = k.seed3;
        renderDisc(e, area.context());
        for (const auto& [index, red] : k.entries) EXPECT_EQ(area.context().scratch.profileR[index], red) << index;
    }
}

TEST(DiscRenderer, SmoothingBlursTwiceAndEnlargesTheStamp) {
    RenderArea plain(200, 150, 3);
    placeFlare(plain, 100.0f, 75.0f);
    renderDisc(apertureElement(kDisc), plain.context());

    // softness 10 on a 200-pixel width: blur radius trunc(200 * 10 / 512) = 3
    // entries, over the stamp radius 25 * 1.3 = 32.5 pixels.
    RenderArea smooth(200, 150, 3);
    placeFlare(smooth, 100.0f, 75.0f);
    FlareElement e = apertureElement(kDisc);
    e.option = 1;
    e.softness = 10.0f;
    renderDisc(e, smooth.context());
    blurProfile(plain.context(), 3, 32.5f);
    blurProfile(plain.context(), 3, 32.5f);
    EXPECT_EQ(redProfile(smooth.context()), redProfile(plain.context()));
    EXPECT_GT(smooth.context().scratch.profileR[102], 0);  // the blur spreads past entry 100
    EXPECT_GT(smooth.at(125, 75, 0), 0);          // and the larger stamp shows it

    // Softness 0: no blur at all, only the larger stamp.
    RenderArea unblurred(200, 150, 3);
    placeFlare(unblurred, 100.0f, 75.0f);
    e.softness = 0.0f;
    renderDisc(e, unblurred.context());
    RenderArea reference(200, 150, 3);
    placeFlare(reference, 100.0f, 75.0f);
    renderDisc(apertureElement(kDisc), reference.context());
    EXPECT_EQ(redProfile(unblurred.context()), redProfile(reference.context()));
    EXPECT_EQ(unblurred.rgb(), reference.rgb());
}

TEST(DiscRenderer, BrightnessPastTheSixteenBitRangeStaysBright) {
    // A stored brightness of 200 asks for a red amplitude of 40000: full
    // light, not a 16-bit wrap into a negative, dark one.
    RenderArea area(200, 150, 3);
    placeFlare(area, 100.0f, 75.0f);
    FlareElement e = apertureElement(kDisc);
    e.brightness = 200.0f;
    renderDisc(e, area.context());
    EXPECT_EQ(area.at(115, 75, 0), 255);
    EXPECT_EQ(area.at(115, 75, 1), 255);
}

TEST(DiscRenderer, AnamorphicIsTwiceAsWide) {
    RenderArea area(200, 150, 3);
    placeFlare(area, 100.0f, 75.0f);
    FlareElement e = apertureElement(kDisc);
    e.anamorphic = 1;
    renderDisc(e, area.context());
    EXPECT_EQ(area.at(130, 75, 0), 200);  // 30 pixels right: entry 60 at half weight
    EXPECT_EQ(area.at(100, 105, 0), 0);   // 30 pixels down: outside
    EXPECT_EQ(area.at(100, 90, 0), 200);  // 15 pixels down: entry 60
}

TEST(EllipseRenderer, AtTheImageCenterIsRoundAndEvenlyLit) {
    // J = 0: squash 1, a flat ramp of level 255 (light scaled by 255/256).
    for (int16_t planes : {int16_t(3), int16_t(4)}) {
        SCOPED_TRACE(planes);
        RenderArea area(200, 150, planes);
        placeFlare(area, 100.0f, 75.0f);
        renderEllipse(apertureElement(kEllipse), area.context());
        const int plateau[][2] = {{115, 75}, {85, 75}, {100, 90}, {100, 60}};
        for (const auto& p : plateau) {
            EXPECT_EQ(area.at(p[0], p[1], 0), 199) << p[0] << ", " << p[1];
            EXPECT_EQ(area.at(p[0], p[1], 1), 99);
            EXPECT_EQ(area.at(p[0], p[1], 2), 49);
        }
        EXPECT_EQ(area.at(100, 75, 0), 0);  // hole
        EXPECT_EQ(area.at(127, 75, 0), 0);  // outside
        EXPECT_TRUE(area.guardsIntact());
    }
}

TEST(EllipseRenderer, SquashedAndShadedTowardsTheImageCenter) {
    // Flare centre and element at (50, 75), 50 pixels left of the image
    // centre: J = 100 / 400 = 0.25, squash 1 - J/3, ramp slope 0.5.
    RenderArea area(200, 150, 3);
    placeFlare(area, 50.0f, 75.0f);
    renderEllipse(apertureElement(kEllipse), area.context());
    EXPECT_EQ(area.at(65, 75, 0), 189);  // plateau on the side facing the centre
    EXPECT_EQ(area.at(35, 75, 0), 109);  // plateau on the far side
    // Lit extent along the line to the centre (row 75) and across it
    // (column 50): radius 25 both ways, squashed by 1 - J/3 along the line.
    auto extent = [](auto lit, int n) {
        int first = -1, last = -1;
        for (int i = 0; i < n; ++i) {
            if (!lit(i)) continue;
            if (first < 0) first = i;
            last = i;
        }
        return last - first + 1;
    };
    const int along = extent([&](int c) { return area.at(c, 75, 0) > 0; }, 200);
    const int across = extent([&](int r) { return area.at(50, r, 0) > 0; }, 150);
    EXPECT_NEAR(across, 50, 2);
    EXPECT_NEAR(along, 50 * (1 - 0.25 / 3), 2);

    // Mirrored to the right of the centre: the bright side follows.
    RenderArea mirrored(200, 150, 3);
    placeFlare(mirrored, 150.0f, 75.0f);
    renderEllipse(apertureElement(kEllipse), mirrored.context());
    EXPECT_GT(mirrored.at(135, 75, 0), mirrored.at(165, 75, 0) + 60);
}

TEST(EllipseRenderer, ThreeWidthsFromTheCenterSquashesToNothing) {
    // On a tall 20 x 200 area an element 60 rows above the centre lies
    // inside the area at J = fastDistance(0, 120) / 40 = 3: squash 0, so
    // no pixel keeps a finite distance and nothing is lit (nothing divides
    // by zero into an integer either). 10 rows from the centre it shows.
    const struct {
        float centerY;
        bool lit;
    } cases[] = {{40.0f, false}, {90.0f, true}};
    for (const auto& k : cases) {
        RenderArea area(20, 200, 4);
        area.context().settings.centerX = 10.0f;
        area.context().settings.centerY = k.centerY;
        renderEllipse(apertureElement(kEllipse), area.context());
        EXPECT_EQ(area.rgb() != std::vector<uint8_t>(20 * 200 * 3, 0), k.lit) << k.centerY;
        EXPECT_TRUE(area.guardsIntact());
    }
}

TEST(FlareAxis, FarElementsAreMeasuredWithoutWrapping) {
    // Width 30000, flare at the right edge, element three times as far out:
    // 45000 px from the image centre, 1.5 widths of doubled distance over
    // twice the width. Kept to 16 bits the offset wrapped to about 0.41.
    RenderContext context = {};
    context.settings.width = 30000;
    context.settings.height = 100;
    context.settings.centerX = 30000.0f;
    context.settings.centerY = 50.0f;
    FlareElement element = {};
    element.position = 3.0f;
    const flare_axis::AxisPlacement p = flare_axis::placeOnAxis(element, context);
    EXPECT_EQ(p.x, 60000.0f);
    EXPECT_EQ(p.distance, 1.5f);
    // Within the 16-bit range nothing changes: 100 px away on a 1000 px area.
    context.settings.width = 1000;
    context.settings.centerX = 600.0f;
    element.position = 1.0f;
    EXPECT_EQ(flare_axis::placeOnAxis(element, context).distance,
              static_cast<float>(fastDistance(200, 0) / 2000.0));
}
