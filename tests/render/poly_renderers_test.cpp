#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "plugin/model/element_defaults.h"
#include "plugin/render/angle_factors.h"
#include "plugin/render/engine_trig.h"
#include "plugin/render/numeric.h"
#include "plugin/render/poly_spike_outline.h"
#include "plugin/render/renderers.h"
#include "tests/support/render_area.h"

namespace {

using test_support::RenderArea;

FlareElement defaults(int16_t type) {
    FlareElement element;
    std::memset(&element, 0, sizeof element);
    setDefaultElement(type, element);
    return element;
}

// The element rendered onto black, flare centre at (centerX, centerY).
std::vector<uint8_t> render(const FlareElement& element, int16_t width, int16_t height, float centerX,
                            float centerY, float phase = 0.0f) {
    RenderArea area(width, height, 3);
    area.context().settings.centerX = centerX;
    area.context().settings.centerY = centerY;
    area.context().settings.phase = phase;
    renderElement(element, area.context());
    EXPECT_TRUE(area.guardsIntact());
    return area.rgb();
}

bool isBlack(const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes)
        if (b != 0) return false;
    return true;
}

}  // namespace

TEST(SinglePoly, CountMattersOnlyWithTheCenterFade) {
    FlareElement plain = defaults(kSinglePoly);
    plain.option = 0;
    const std::vector<uint8_t> reference = render(plain, 160, 120, 40.0f, 30.0f);
    ASSERT_FALSE(isBlack(reference));
    for (int16_t count : {0, 10, 100}) {
        FlareElement e = plain;
        e.count = count;
        EXPECT_EQ(render(e, 160, 120, 40.0f, 30.0f), reference) << count;
    }
    FlareElement neutral = plain;
    neutral.option = 1;
    neutral.count = 50;  // rate 0
    EXPECT_EQ(render(neutral, 160, 120, 40.0f, 30.0f), reference);
}

TEST(SinglePoly, CenterFadeAtTheImageCenterAndAQuarterWidthAway) {
    // With position 1 the element sits on the flare centre: (80, 60) is the
    // image centre of a 160 x 120 area, (40, 60) a quarter width away.
    struct Case {
        int16_t count;
        float centerX;
        bool full;  // true: as without the fade; false: nothing at all
    };
    const Case cases[] = {
        {100, 80.0f, true}, {100, 40.0f, false}, {100, 120.0f, false}, {100, 0.0f, false},
        {0, 80.0f, false},  {0, 40.0f, true},    {0, 150.0f, true},
    };
    for (const Case& c : cases) {
        FlareElement e = defaults(kSinglePoly);
        e.position = 1.0f;
        e.option = 0;
        const std::vector<uint8_t> unfaded = render(e, 160, 120, c.centerX, 60.0f);
        ASSERT_FALSE(isBlack(unfaded));
        e.option = 1;
        e.count = c.count;
        const std::vector<uint8_t> faded = render(e, 160, 120, c.centerX, 60.0f);
        if (c.full) {
            EXPECT_EQ(faded, unfaded) << c.count << " at " << c.centerX;
        } else {
            EXPECT_TRUE(isBlack(faded)) << c.count << " at " << c.centerX;
        }
    }
}

TEST(SinglePoly, FarElementOfAWideImageKeepsItsEdgeFade) {
    // 25600 pixels right of the image centre of a 32000-pixel-wide area,
    // and large enough to reach back into it. Twice the offset does not fit
    // the 16 bits the distance reads; wrapped round it would count the
    // element as near the centre and light it with a rate-1 fade.
    FlareElement e = defaults(kSinglePoly);
    e.position = -1.6f;
    e.scale = 5.0f;
    e.brightness = 1.0f;
    e.option = 0;
    const auto draw = [&e] {
        RenderArea area(32000, 2, 3);
        area.context().settings.centerX = 0.0f;
        area.context().settings.centerY = 1.0f;
        area.context().settings.scale = 2.0f;
        renderElement(e, area.context());
        EXPECT_TRUE(area.guardsIntact());
        return area.rgb();
    };
    const std::vector<uint8_t> unfaded = draw();
    ASSERT_FALSE(isBlack(unfaded));
    e.option = 1;
    e.count = 100;
    EXPECT_TRUE(isBlack(draw()));
    e.count = 0;
    EXPECT_EQ(draw(), unfaded);
}

TEST(SinglePoly, FadeRateBeyondTheSliderGivesNoLightNotWrappedBytes) {
    // Rate 3 at the image edge makes the level negative.
    FlareElement e = defaults(kSinglePoly);
    e.position = 1.0f;
    e.option = 1;
    e.count = 200;
    EXPECT_TRUE(isBlack(render(e, 160, 120, 10.0f, 60.0f)));
}

TEST(PolySpread, VisibleOnlyWhileTheFlareCenterIsNearTheImageCenter) {
    // No spread: every polygon sits on the image centre, so only the
    // visibility rule decides what is drawn.
    struct Case {
        float dx;  // flare centre minus image centre of a 160 x 120 area
        float dy;
        bool drawn;
    };
    const Case cases[] = {
        {0, 0, true},        {10, 0, true},        {0, -30, true},  {30, 30, true},
        {81, 0, false},      {0, 81, false},       {-58, 58, false}, {-500, 0, false},
        {32768, 0, false},   {-32768, 0, false},   {0, 65536, false},  // beyond 16 bits: far, not wrapped to 0
        {1e30f, 0, false},   {NAN, 0, false},
    };
    for (const Case& c : cases) {
        FlareElement e = defaults(kPolySpread);
        e.softness = 0.0f;
        e.position = 0.0f;
        e.scale = 2.0f;
        const std::vector<uint8_t> image = render(e, 160, 120, 80.0f + c.dx, 60.0f + c.dy);
        EXPECT_EQ(!isBlack(image), c.drawn) << c.dx << ", " << c.dy;
    }
}

TEST(PolySpread, FlareAtTheImageCenterPutsEveryPolygonThereAtQuarterWeight) {
    // With the flare centre on the image centre the axis has no length, so
    // spread and position move nothing.
    FlareElement e = defaults(kPolySpread);
    const std::vector<uint8_t> reference = render(e, 160, 120, 80.0f, 60.0f);
    ASSERT_FALSE(isBlack(reference));
    e.softness = 40.0f;
    e.position = 2.5f;
    EXPECT_EQ(render(e, 160, 120, 80.0f, 60.0f), reference);

    // One polygon: its core at the centre pixel carries the weight 0.25.
    FlareElement one = defaults(kPolySpread);
    one.count = 1;
    one.scale = 2.0f;
    RenderArea area(160, 120, 3);
    area.context().settings.centerX = 80.0f;
    area.context().settings.centerY = 60.0f;
    renderElement(one, area.context());
    const int s1 = one.seed1, s2 = one.seed2, s3 = one.seed3;
    const double dim = 1.0 - absNoise((s1 + 920) % 8 + s2);
    const int mixes[3] = {(s3 + s1 + 7200) % 8 + s2, (3 * s3 + s1 + 7400) % 8 + s2, (5 * s3 + s1 + 7500) % 8 + s2};
    for (int k = 0; k < 3; ++k) {
        const int expected = static_cast<int>(dim * absNoise(mixes[k]) * 255 * 0.25);
        EXPECT_EQ(area.at(80, 60, k), expected) << k;
    }
}

TEST(PolySpikeBall, PointsAndTurnsOfTheOutline) {
    struct Case {
        int16_t count;
        int16_t points;
        int16_t turns;
    };
    const Case cases[] = {
        {0, 50, 2},       // 50 points winding twice
        {86, 222, 12},    // the default
        {100, 250, 13},
        {-25, 2, 1},      // no points left: still a closed outline of two
        {-100, 2, 1},
        {16359, 2, 1},    // 32768 points wrap round to a negative count
        {32767, 48, 2},   // 65584 wraps to 48
    };
    for (const Case& c : cases) {
        FlareElement e = defaults(kPolySpikeBall);
        e.count = c.count;
        RenderArea area(160, 120, 3);
        const SpikeOutline outline = spikeOutline(e, area.context());
        EXPECT_EQ(outline.points, c.points) << c.count;
        EXPECT_EQ(outline.turns, c.turns) << c.count;
    }
}

TEST(PolySpikeBall, OutlineWindsRoundTheCenterAsOftenAsItsTurns) {
    for (int16_t count : {0, 86}) {
        FlareElement e = defaults(kPolySpikeBall);
        e.count = count;
        RenderArea area(160, 120, 3);
        area.context().settings.centerX = 70.0f;
        area.context().settings.centerY = 50.0f;
        const SpikeOutline outline = spikeOutline(e, area.context());
        double turning = 0.0;
        double previous = 0.0;
        for (int i = 0; i <= outline.points; ++i) {
            float x, y;
            spikePoint(outline, e, area.context(), i % outline.points, x, y);
            const double a = std::atan2(y - outline.centerY, x - outline.centerX);
            if (i > 0) {
                double step = a - previous;
                while (step > M_PI) step -= 2 * M_PI;
                while (step < -M_PI) step += 2 * M_PI;
                turning += step;
            }
            previous = a;
        }
        EXPECT_NEAR(std::fabs(turning) / (2 * M_PI), outline.turns, 1e-6) << count;
    }
}

TEST(PolySpikeBall, EditorPreviewPhaseChangesTheOutline) {
    const FlareElement e = defaults(kPolySpikeBall);
    const std::vector<uint8_t> run = render(e, 160, 120, 80.0f, 60.0f, 0.0f);
    const std::vector<uint8_t> preview = render(e, 160, 120, 80.0f, 60.0f, 1.0f);
    ASSERT_FALSE(isBlack(run));
    EXPECT_NE(run, preview);
    EXPECT_EQ(render(e, 160, 120, 80.0f, 60.0f, 1.0f), preview);

    RenderArea area(160, 120, 3);
    const SpikeOutline outline = spikeOutline(e, area.context());
    int moved = 0;
    for (int i = 0; i < outline.points; ++i) {
        float x0, y0, x1, y1;
        area.context().settings.phase = 0.0f;
        spikePoint(outline, e, area.context(), i, x0, y0);
        area.context().settings.phase = 1.0f;
        spikePoint(outline, e, area.context(), i, x1, y1);
        if (x0 != x1 || y0 != y1) ++moved;
    }
    EXPECT_GT(moved, outline.points / 2);
}

TEST(PolySpikeBall, CenterColorFadesToBlackAtTheTips) {
    FlareElement e = defaults(kPolySpikeBall);
    e.brightness = 2.0f;  // centre colour 255 x 2 x 0.2 = 102
    e.color1[1] = 0;
    RenderArea area(160, 120, 3);
    area.context().settings.centerX = 80.0f;
    area.context().settings.centerY = 60.0f;
    renderElement(e, area.context());
    EXPECT_GT(area.at(81, 60, 0), 90);
    EXPECT_EQ(area.at(81, 60, 1), 0);
    EXPECT_EQ(area.at(0, 0, 0), 0);
    EXPECT_EQ(area.at(159, 119, 0), 0);
}

// The element centre is not rounded before the outline points are made
// from it: each point is the float of the exact centre plus its spike.
TEST(PolySpikeBall, OutlinePointsAreMadeFromTheUnroundedCenter) {
    FlareElement e = defaults(kPolySpikeBall);
    e.scale = 4.35f;
    e.position = -1.32f;
    RenderArea area(700, 620, 3);
    area.context().settings.centerX = 171.3f;
    area.context().settings.centerY = 153.7f;
    const double px = 350.0 + (double(171.3f) - 350.0) * double(-1.32f);
    const double py = 310.0 + (double(153.7f) - 310.0) * double(-1.32f);
    const SpikeOutline outline = spikeOutline(e, area.context());
    EXPECT_EQ(outline.centerX, px);
    EXPECT_EQ(outline.centerY, py);
    const double step = outline.turns * 6.2831853 / outline.points;
    const double rotation = e.angle * -kRotationDegreesToRadians;
    const double base = (20 * 700 / 100) * double(e.scale);
    int differing = 0;
    for (int32_t i = 0; i < outline.points; ++i) {
        const double wave = noise(i + 765) + 0.0 + 4345.0;
        const double bulge = triangleWave(static_cast<float>((absNoise(i + 100) * 0.8 + 0.2) * wave)) + 0.6;
        const double theta = (noise(e.seed1 + i) * 0.4 + i) * step + rotation;
        const double reach = absNoise(e.seed2 + i + 58) + 0.3;
        double h = reach * reach * bulge * base;
        if (h < 5.0) h = 5.0;
        const float expectedX = static_cast<float>(px + h * engineSin(theta));
        const float expectedY = static_cast<float>(py + h * engineCos(theta));
        float x, y;
        spikePoint(outline, e, area.context(), i, x, y);
        EXPECT_EQ(x, expectedX) << i;
        EXPECT_EQ(y, expectedY) << i;
        if (x != static_cast<float>(static_cast<float>(px) + h * engineSin(theta))) ++differing;
    }
    EXPECT_GT(differing, 0) << "the case no longer tells a rounded centre from an exact one";
}
