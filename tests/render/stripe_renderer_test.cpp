#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "plugin/model/element_defaults.h"
#include "plugin/render/light_ray.h"
#include "plugin/render/renderers.h"
#include "tests/support/render_area.h"

namespace {

using test_support::RenderArea;

// A Stripe at the flare centre, whose centre is (centerX, centerY).
FlareElement stripe(float softness, float angle, uint8_t option) {
    FlareElement element;
    std::memset(&element, 0, sizeof element);
    setDefaultElement(kStripe, element);
    element.position = 1.0f;
    element.softness = softness;
    element.angle = angle;
    element.option = option;
    return element;
}

void place(RenderArea& area, float centerX, float centerY, float brightness = 1.0f) {
    RenderContext& c = area.context();
    c.settings.centerX = centerX;
    c.settings.centerY = centerY;
    // As the flare settings give it for white: the colour factors carry the
    // brightness too.
    c.settings.brightness = brightness;
    c.settings.colorR = c.settings.colorG = c.settings.colorB = brightness;
}

bool isBlack(const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes)
        if (b != 0) return false;
    return true;
}

// First and last row lit (third colour byte) in column c, or {-1, -1}.
std::pair<int, int> litRows(RenderArea& area, int c) {
    std::pair<int, int> rows{-1, -1};
    for (int r = 0; r < area.height(); ++r) {
        if (area.at(c, r, 2) == 0) continue;
        if (rows.first < 0) rows.first = r;
        rows.second = r;
    }
    return rows;
}

// First and last column lit (third colour byte) in row r, or {-1, -1}.
std::pair<int, int> litColumns(RenderArea& area, int r) {
    std::pair<int, int> columns{-1, -1};
    for (int c = 0; c < area.width(); ++c) {
        if (area.at(c, r, 2) == 0) continue;
        if (columns.first < 0) columns.first = c;
        columns.second = c;
    }
    return columns;
}

}  // namespace

TEST(Stripe, BandWidthDecidesTheLines) {
    // The band is softness x 0.1 x 0.02 of the width: on a 160-pixel area
    // softness 5 gives 1.6 pixels, whose tent weighs both lines 0.
    for (float softness : {5.0f, 0.1f, 0.0f, -20.0f}) {
        RenderArea area(160, 120, 3);
        place(area, 80.0f, 60.0f);
        renderStripe(stripe(softness, 0.0f, 0), area.context());
        EXPECT_TRUE(isBlack(area.rgb())) << softness;
    }

    // 2.5 pixels: three lines weighted 0, 1 and 0, so one stroke a quarter
    // pixel above the axis in the full colour.
    RenderArea band(160, 120, 3);
    place(band, 80.0f, 60.0f);
    const FlareElement e = stripe(7.8125f, 0.0f, 0);
    renderStripe(e, band.context());
    RenderArea single(160, 120, 3);
    // Length 160 x 0.75 either way; the element's brightness 0.5 times each
    // byte of its colour (25, 64, 255).
    const RaySegment line{200.0f, 59.75f, -40.0f, 59.75f, float(25 * 0.5 / 255), 1.8f, float(64 * 0.5 / 255),
                          float(255 * 0.5 / 255), 2};
    drawRay(line, single.context());
    EXPECT_FALSE(isBlack(band.rgb()));
    EXPECT_EQ(band.rgb(), single.rgb());

    // The default softness 50 on a 320-pixel area: 32 lines, of which the
    // first has weight 0, one pixel apart from 15 above to 15 below the
    // axis at row 60.5; each 1.8-pixel stroke reaches one row further.
    RenderArea wide(320, 120, 3);
    place(wide, 160.0f, 60.5f);
    renderStripe(stripe(50.0f, 0.0f, 0), wide.context());
    EXPECT_EQ(litRows(wide, 160), std::make_pair(44, 76));
}

TEST(Stripe, AngleTurnsTheStripeAnticlockwise) {
    RenderArea flat(160, 120, 3);
    place(flat, 80.0f, 60.0f);
    renderStripe(stripe(20.0f, 0.0f, 1), flat.context());
    EXPECT_EQ(litColumns(flat, 60), std::make_pair(0, 159));
    EXPECT_EQ(litRows(flat, 0), litRows(flat, 159));
    const std::pair<int, int> band = litRows(flat, 80);
    EXPECT_GE(band.first, 55);
    EXPECT_LE(band.second, 65);

    RenderArea upright(160, 120, 3);
    place(upright, 80.0f, 60.0f);
    renderStripe(stripe(20.0f, 90.0f, 1), upright.context());
    EXPECT_EQ(litRows(upright, 80), std::make_pair(0, 119));
    const std::pair<int, int> across = litColumns(upright, 60);
    EXPECT_GE(across.first, 75);
    EXPECT_LE(across.second, 85);

    // At 30 degrees the right half climbs towards the top of the screen.
    RenderArea tilted(160, 120, 3);
    place(tilted, 80.0f, 60.0f);
    renderStripe(stripe(20.0f, 30.0f, 1), tilted.context());
    EXPECT_GT(tilted.at(120, 37, 2), 0);
    EXPECT_EQ(tilted.at(120, 83, 2), 0);
    EXPECT_GT(tilted.at(40, 83, 2), 0);
}

TEST(Stripe, DimmerFlareShortensTheCoreAndDimsTheStripeByItsCube) {
    // Only the core (band below 2 pixels): its half length is a third of
    // the width times the scale and the global brightness.
    const auto coreColumns = [](float brightness) {
        RenderArea area(320, 60, 3);
        place(area, 160.0f, 30.0f, brightness);
        FlareElement e = stripe(1.0f, 0.0f, 1);
        e.brightness = 20.0f;  // bright enough that both faded ends still show
        renderStripe(e, area.context());
        return litColumns(area, 30);
    };
    const std::pair<int, int> full = coreColumns(1.0f);
    const std::pair<int, int> half = coreColumns(0.5f);
    EXPECT_NEAR(full.second - full.first, 2 * 106 * 0.75, 3);
    EXPECT_NEAR(half.second - half.first, 106 * 0.75, 3);

    // One full-weight line (band 2.5): half the global brightness leaves
    // an eighth, a quarter from the square-law dimming and a half from the
    // colour factors.
    const auto peak = [](float brightness) {
        RenderArea area(160, 120, 3);
        place(area, 80.0f, 60.0f, brightness);
        renderStripe(stripe(7.8125f, 0.0f, 0), area.context());
        return int(area.at(80, 59, 2));  // the row the stroke covers fully
    };
    const int bright = peak(1.0f);
    EXPECT_GT(bright, 100);
    EXPECT_NEAR(peak(0.5f) * 8, bright, 8);
}

