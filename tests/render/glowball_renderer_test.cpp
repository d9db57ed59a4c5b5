// GlowBall: gamma, ring, brightness-driven size and hot spot. Tiles,
// extremes and the reference image: every_type_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "plugin/model/element_defaults.h"
#include "plugin/render/renderers.h"
#include "tests/support/render_area.h"

namespace {

using test_support::RenderArea;

FlareElement glowBall() {
    FlareElement element{};
    setDefaultElement(kGlowBall, element);
    return element;
}

void setColor(uint8_t* color, uint8_t r, uint8_t g, uint8_t b) {
    color[0] = r;
    color[1] = g;
    color[2] = b;
}

struct Scene {
    int16_t width = 400;
    int16_t height = 300;
    float centerX = 200.0f;
    float centerY = 150.0f;
    float brightness = 1.0f;  // global, white
    float scale = 1.0f;       // global
};

// The element rendered onto black: width * height * 3 bytes.
std::vector<uint8_t> render(const FlareElement& element, const Scene& scene = Scene()) {
    RenderArea area(scene.width, scene.height, 3);
    RenderContext& context = area.context();
    context.settings.centerX = scene.centerX;
    context.settings.centerY = scene.centerY;
    context.settings.brightness = scene.brightness;
    context.settings.colorR = context.settings.colorG = context.settings.colorB = scene.brightness;
    context.settings.scale = scene.scale;
    renderGlowBall(element, context);
    EXPECT_TRUE(area.guardsIntact());
    return area.rgb();
}

const uint8_t* pixel(const std::vector<uint8_t>& rgb, const Scene& scene, int c, int r) {
    return &rgb[(size_t(r) * scene.width + c) * 3];
}

// Distance from the centre to the pixel's top-left corner, the point the
// round stamp measures to.
double distanceOf(const Scene& scene, int c, int r) { return std::hypot(c - scene.centerX, r - scene.centerY); }

}  // namespace

TEST(GlowBall, GammaOtherThan300ReshapesTheWholeGlow) {
    // 300 is neutral; a lower gamma lifts every channel of the faint parts,
    // a higher one lowers them.
    FlareElement ball = glowBall();
    ball.seed3 = 300;
    const std::vector<uint8_t> neutral = render(ball);
    struct Case {
        int16_t gamma;
        int sign;
    } cases[] = {{150, +1}, {600, -1}, {500, -1}};
    for (const Case& c : cases) {
        ball.seed3 = c.gamma;
        const std::vector<uint8_t> shaped = render(ball);
        int changed[3] = {0, 0, 0};
        for (size_t i = 0; i < shaped.size(); ++i) {
            const int d = (shaped[i] - neutral[i]) * c.sign;
            ASSERT_GE(d, 0) << "gamma " << c.gamma << " byte " << i;
            if (d > 0) ++changed[i % 3];
        }
        for (int channel = 0; channel < 3; ++channel) EXPECT_GT(changed[channel], 1000) << c.gamma;
    }
}

TEST(GlowBall, RingRadiusFollowsAngleAndGlobalScaleOnly) {
    // White colours and element scale 0 leave a grey 2-pixel core; the ring
    // (red : green : blue 45 : 6 : 1) is then the only reddish light, and its
    // outer edge lies at W x global scale x max(|angle| x 0.04, 0.01) x 0.1
    // pixels, at least 4.
    FlareElement ball = glowBall();
    setColor(ball.color1, 255, 255, 255);
    setColor(ball.color2, 255, 255, 255);
    ball.scale = 0.0f;
    ball.seed3 = 300;
    ball.option = 1;
    ball.brightness = 3.0f;
    struct Case {
        float angle;
        float globalScale;
        double radius;
    } cases[] = {{0.0f, 1.0f, 4.0}, {0.1f, 1.0f, 4.0}, {10.0f, 1.0f, 16.0}, {-50.0f, 1.0f, 80.0}, {10.0f, 2.0f, 32.0}};
    for (const Case& c : cases) {
        Scene scene;
        scene.scale = c.globalScale;
        ball.angle = c.angle;
        const std::vector<uint8_t> rgb = render(ball, scene);
        double farthest = 0.0;
        for (int r = 0; r < scene.height; ++r) {
            for (int col = 0; col < scene.width; ++col) {
                const uint8_t* p = pixel(rgb, scene, col, r);
                if (p[0] > p[1]) farthest = std::max(farthest, distanceOf(scene, col, r));
            }
        }
        EXPECT_GT(farthest, c.radius - 1.5) << "angle " << c.angle << " scale " << c.globalScale;
        EXPECT_LT(farthest, c.radius + 0.5) << "angle " << c.angle << " scale " << c.globalScale;
    }

    // Without the ring the glow is grey, and the ring's fields change nothing.
    ball.option = 0;
    const std::vector<uint8_t> plain = render(ball);
    for (size_t i = 0; i < plain.size(); i += 3) {
        ASSERT_EQ(plain[i], plain[i + 1]);
        ASSERT_EQ(plain[i], plain[i + 2]);
    }
    ball.angle = -70.0f;
    ball.softness = 40.0f;
    ball.brightness = 0.01f;
    EXPECT_EQ(render(ball), plain);
}

TEST(GlowBall, MainHaloGrowsWithTheSquareOfBrightnessAbove100Percent) {
    // Outer colour only: the lit extent along the centre row follows
    // R0 = W x S x 0.5 x B below 100 % and x B^2 above (blurred a little
    // beyond R0, but never reaching it in the quadratic tail).
    FlareElement ball = glowBall();
    setColor(ball.color1, 255, 255, 255);
    setColor(ball.color2, 0, 0, 0);
    ball.scale = 0.1f;
    ball.seed3 = 300;
    struct Case {
        float brightness;
        double r0;
    } cases[] = {{0.5f, 10.0}, {1.0f, 20.0}, {1.5f, 45.0}, {2.0f, 80.0}};
    for (const Case& c : cases) {
        Scene scene;
        scene.brightness = c.brightness;
        const std::vector<uint8_t> rgb = render(ball, scene);
        int last = 200;
        for (int col = 200; col < scene.width; ++col) {
            if (pixel(rgb, scene, col, 150)[0]) last = col;
        }
        EXPECT_GT(last - 200, 0.8 * c.r0) << c.brightness;
        EXPECT_LT(last - 200, c.r0 + 8) << c.brightness;
    }
}

TEST(GlowBall, HotSpotIsTwoPixelsOnAnyImage) {
    // Element scale 0: every halo shrinks to the shapes' 2-pixel minimum, so
    // the glow is a small bright spot whatever the width and brightness: at
    // most 5 x 5 pixels around the centre pixel.
    FlareElement ball = glowBall();
    ball.scale = 0.0f;
    for (int16_t width : {160, 1000, 4000}) {
        for (float brightness : {0.5f, 1.0f, 5.0f}) {
            Scene scene;
            scene.width = width;
            scene.height = 100;
            scene.centerX = width / 2.0f;
            scene.centerY = 50.0f;
            scene.brightness = brightness;
            const std::vector<uint8_t> rgb = render(ball, scene);
            int left = scene.width, right = -1, top = scene.height, bottom = -1;
            for (int r = 0; r < scene.height; ++r) {
                for (int col = 0; col < scene.width; ++col) {
                    const uint8_t* p = pixel(rgb, scene, col, r);
                    if (p[0] || p[1] || p[2]) {
                        left = std::min(left, col), right = std::max(right, col);
                        top = std::min(top, r), bottom = std::max(bottom, r);
                    }
                }
            }
            EXPECT_LE(right - left + 1, 5) << width << " " << brightness;
            EXPECT_LE(bottom - top + 1, 5) << width << " " << brightness;
            EXPECT_GE(pixel(rgb, scene, width / 2, 50)[1], 180) << width << " " << brightness;
        }
    }
}

