// StarFilter and Sparkle: arm and pair geometry. Tiles, extremes and
// reference images: every_type_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "plugin/model/element_defaults.h"
#include "plugin/render/renderers.h"
#include "tests/support/element_fixtures.h"
#include "tests/support/render_area.h"

namespace {

using test_support::RenderArea;
using test_support::defaultElement;

struct Pixel {
    int c;
    int r;
};

std::vector<Pixel> litPixels(RenderArea& area) {
    const std::vector<uint8_t>& rgb = area.rgb();
    std::vector<Pixel> lit;
    for (int r = 0; r < area.height(); ++r) {
        for (int c = 0; c < area.width(); ++c) {
            const uint8_t* p = &rgb[(size_t(r) * area.width() + c) * 3];
            if (p[0] || p[1] || p[2]) lit.push_back({c, r});
        }
    }
    return lit;
}

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -(1 << 30), bottom = -(1 << 30);  // inclusive
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

Box boundsOf(const std::vector<Pixel>& pixels) {
    Box box;
    for (const Pixel& p : pixels) {
        box.left = std::min(box.left, p.c);
        box.right = std::max(box.right, p.c);
        box.top = std::min(box.top, p.r);
        box.bottom = std::max(box.bottom, p.r);
    }
    return box;
}

// Renders one element over a black width x height area with the flare
// centre at (cx, cy); the element's default position 1 puts it there.
std::vector<uint8_t> render(const FlareElement& element, int16_t width, int16_t height, float cx, float cy,
                            std::vector<Pixel>* lit = nullptr, float phase = 0.0f) {
    RenderArea area(width, height, 3);
    area.context().settings.centerX = cx;
    area.context().settings.centerY = cy;
    area.context().settings.phase = phase;
    renderElement(element, area.context());
    EXPECT_TRUE(area.guardsIntact());
    if (lit) *lit = litPixels(area);
    return area.rgb();
}

int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
    return largest;
}

}  // namespace

TEST(StarFilter, CountBelowOneDrawsOneArmAndNoRaysDrawNothing) {
    // Angle 0 points the arm straight down; its rays fan out to the left.
    FlareElement star = defaultElement(kStarFilter);
    star.angle = 0.0f;
    star.count = 1;
    std::vector<Pixel> lit;
    const std::vector<uint8_t> oneArm = render(star, 320, 240, 160.0f, 100.0f, &lit);
    ASSERT_FALSE(lit.empty());
    const Box box = boundsOf(lit);
    EXPECT_GE(box.top, 100);
    EXPECT_LE(box.right, 161);
    EXPECT_GT(box.height(), 30);

    for (int16_t count : {0, -1, -32768}) {
        star.count = count;
        EXPECT_EQ(render(star, 320, 240, 160.0f, 100.0f), oneArm) << count;
    }

    for (uint8_t thick : {0, 1}) {
        star.count = 12;
        star.option = thick;
        for (int16_t sides : {0, -3}) {
            star.sides = sides;
            render(star, 320, 240, 160.0f, 100.0f, &lit);
            EXPECT_TRUE(lit.empty()) << sides << " thick " << int(thick);
        }
    }
}

TEST(StarFilter, AngleTurnsTheArmsInDegrees) {
    FlareElement star = defaultElement(kStarFilter);
    star.count = 1;
    star.angle = 90.0f;  // a quarter turn clockwise: the arm points left
    std::vector<Pixel> lit;
    render(star, 320, 240, 160.0f, 120.0f, &lit);
    const Box box = boundsOf(lit);
    EXPECT_LE(box.right, 160);
    EXPECT_LE(box.bottom, 121);
    EXPECT_GT(box.width(), 30);

    star.count = 12;
    star.angle = 0.0f;
    const std::vector<uint8_t> zero = render(star, 320, 240, 160.0f, 120.0f);
    star.angle = 360.0f;
    EXPECT_LE(largestDifference(render(star, 320, 240, 160.0f, 120.0f), zero), 2);
}

TEST(StarFilter, AnamorphicDoublesTheWidthOnly) {
    FlareElement star = defaultElement(kStarFilter);
    star.count = 4;
    star.angle = 0.0f;  // arms down, left, up, right
    std::vector<Pixel> plain, wide;
    render(star, 640, 240, 320.0f, 120.0f, &plain);
    star.anamorphic = 1;
    render(star, 640, 240, 320.0f, 120.0f, &wide);
    const Box p = boundsOf(plain), w = boundsOf(wide);
    EXPECT_GT(p.width(), 100);
    EXPECT_NEAR(w.width(), 2 * p.width(), 4);
    EXPECT_NEAR(w.height(), p.height(), 3);
}

TEST(StarFilter, ThickArmsStartSideBySideAcrossTheArm) {
    // One arm pointing down; on a 640-pixel area the starts of the 32 rays
    // lie softness x 0.02 pixels apart across it, centred on the element.
    FlareElement star = defaultElement(kStarFilter);
    star.count = 1;
    star.angle = 0.0f;
    star.option = 1;
    struct Case {
        float softness;
        int minSpan;
        int maxSpan;
    } cases[] = {{0.0f, 1, 4}, {25.0f, 14, 19}, {50.0f, 29, 35}};
    for (const Case& c : cases) {
        star.softness = c.softness;
        std::vector<Pixel> lit;
        render(star, 640, 480, 320.0f, 200.0f, &lit);
        std::vector<Pixel> nearStart;
        for (const Pixel& p : lit) {
            if (p.r == 202) nearStart.push_back(p);
        }
        ASSERT_FALSE(nearStart.empty()) << c.softness;
        const Box row = boundsOf(nearStart);
        EXPECT_GE(row.width(), c.minSpan) << c.softness;
        EXPECT_LE(row.width(), c.maxSpan) << c.softness;
        EXPECT_NEAR((row.left + row.right) * 0.5, 320.0, 2.0) << c.softness;
    }
}

TEST(Sparkle, CountBelowOneDrawsOneVerticalPairWhateverTheSeeds) {
    // Pair 0 lies at angle 0, on the vertical through the centre, and its
    // segments start away from the centre on both sides (scale 5: long
    // enough to show for every seed below).
    FlareElement sparkle = defaultElement(kSparkle);
    sparkle.brightness = 5.0f;
    sparkle.scale = 5.0f;
    struct Seeds {
        int16_t count, seed1, seed2;
    } cases[] = {{0, 200, 1000}, {0, 0, 0}, {-4, 1999, 7}, {0, -32768, 32767}, {-32768, 5, 1234}};
    for (const Seeds& s : cases) {
        sparkle.count = s.count;
        sparkle.seed1 = s.seed1;
        sparkle.seed2 = s.seed2;
        std::vector<Pixel> lit;
        render(sparkle, 320, 240, 160.0f, 120.0f, &lit);
        ASSERT_FALSE(lit.empty()) << s.seed1 << " " << s.seed2;
        bool above = false, below = false;
        for (const Pixel& p : lit) {
            EXPECT_GE(p.c, 159);
            EXPECT_LE(p.c, 161);
            EXPECT_NE(p.r, 120);
            above |= p.r < 120;
            below |= p.r > 120;
        }
        EXPECT_TRUE(above && below) << s.seed1 << " " << s.seed2;
    }
}

TEST(Sparkle, SeedsPhaseAndOneWayEachChangeThePicture) {
    // The seeds pick lengths and brightness, the editor's phase shifts the
    // lengths, and One Way wraps that shift instead of folding it back.
    FlareElement sparkle = defaultElement(kSparkle);
    sparkle.brightness = 5.0f;
    const std::vector<uint8_t> base = render(sparkle, 320, 240, 160.0f, 120.0f);
    struct Variant {
        int16_t seed1, seed2;
        uint8_t oneWay;
        float phase;
    } variants[] = {{17, 1000, 0, 0.0f}, {200, 1500, 0, 0.0f}, {200, 1000, 0, 1.0f}, {200, 1000, 1, 0.0f}};
    for (const Variant& v : variants) {
        FlareElement changed = sparkle;
        changed.seed1 = v.seed1;
        changed.seed2 = v.seed2;
        changed.option = v.oneWay;
        EXPECT_NE(render(changed, 320, 240, 160.0f, 120.0f, nullptr, v.phase), base)
            << v.seed1 << " " << v.seed2 << " " << int(v.oneWay) << " " << v.phase;
    }
}

