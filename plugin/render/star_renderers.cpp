// StarFilter and Sparkle: star-filter arms and sparkle pairs, both drawn as
// 1.8-pixel light rays around the element's centre on the flare axis.
#include <cmath>

#include "plugin/render/engine_trig.h"
#include "plugin/render/light_ray.h"
#include "plugin/render/numeric.h"
#include "plugin/render/renderers.h"
#include "plugin/render/work_limits.h"

namespace {

constexpr double kTwoPi = 6.2831853;
constexpr float kRayWidth = 1.8f;

struct Point {
    double x;
    double y;
};

// The element's centre: the image centre plus `position` times the vector
// from the image centre to the flare centre, in render-area pixels.
Point elementCenter(const FlareElement& element, const RenderContext& context) {
    const double halfWidth = context.settings.width * 0.5;
    const double halfHeight = context.settings.height * 0.5;
    return {halfWidth + (context.settings.centerX - halfWidth) * element.position,
            halfHeight + (context.settings.centerY - halfHeight) * element.position};
}

// Brightness terms follow the area's width: 1 at 320 pixels.
double sizeFactor(const RenderContext& context) { return (context.settings.width * 0.003125 + 1.0) * 0.5; }

RaySegment segment(double x0, double y0, double x1, double y1, double red, double green, double blue,
                   int16_t fadeMode) {
    return RaySegment{float(x0),  float(y0),    float(x1),   float(y1), float(red),
                      kRayWidth, float(green), float(blue), fadeMode};
}

// One channel of the star's ray colour: the element colour times both
// brightnesses and the size factor, scaled so that about 52 is full light,
// taken as a magnitude and capped at full light.
double starColor(uint8_t channel, float brightness, float contextColor, double k) {
    const double value = channel * double(brightness) * contextColor * k / 255.0 * 0.01923077;
    const double magnitude = std::fabs(value);
    return magnitude < 1.0 ? magnitude : 1.0;
}

}  // namespace

// `count` arms evenly spread around the centre, rotated by `angle`; each arm
// a bundle of `sides` rays fanning out to one side of the arm direction.
// With `option` ("Thick") an arm has four times the rays, closer together,
// whose starts sit side by side across the arm (`softness` apart), so they
// meet towards the tips.
void renderStarFilter(const FlareElement& element, RenderContext& context) {
    const bool thick = element.option != 0;
    double k = sizeFactor(context);
    int32_t raysPerArm = element.sides;
    double rayStep = 0.02;
    if (thick) {
        k = k * (element.softness + 50.0) * 0.01;
        raysPerArm = element.sides * 4;
        rayStep = 0.005;
    }
    if (raysPerArm <= 0) return;

    const double red = starColor(element.color1[0], element.brightness, context.settings.colorR, k);
    const double green = starColor(element.color1[1], element.brightness, context.settings.colorG, k);
    const double blue = starColor(element.color1[2], element.brightness, context.settings.colorB, k);

    const int32_t arms = element.count > 1 ? element.count : 1;
    const double armStep = kTwoPi / arms;
    const double rotation = element.angle * 0.002777777777777778 * kTwoPi;

    const double baseLength = double(7 * context.settings.width / 100) * context.settings.scale * element.scale;
    const double length = baseLength * k * context.settings.brightness + baseLength;

    // The rays' spacing across a thick arm: a whole twentieth of the width
    // shared out among the arm's rays (a real division, so a thick arm stays
    // thick on narrow previews too), and the middle ray's index.
    const double spacing = double(context.settings.width / 20) / raysPerArm * element.softness * 0.02;
    const double middle = raysPerArm * 0.5 - 0.5;

    const Point center = elementCenter(element, context);
    const double stretch = element.anamorphic ? 2.0 : 1.0;
    int64_t raysLeft = work_limits::kMostStarFilterRays;
    for (int32_t arm = 0; arm < arms; ++arm) {
        for (int32_t ray = 0; ray < raysPerArm; ++ray) {
            if (raysLeft-- == 0) return;
            const double theta = ray * rayStep + arm * armStep + rotation;
            const double sine = engineSin(theta);
            const double cosine = engineCos(theta);
            Point start = center;
            if (thick) {
                const double offset = (ray - middle) * spacing;
                start = {center.x - offset * cosine * stretch, center.y - offset * sine};
            }
            const double tipX = center.x - length * sine * stretch;
            const double tipY = center.y + length * cosine;
            drawRay(segment(start.x, start.y, tipX, tipY, red, green, blue, 1), context);
        }
    }
}

// 100 x `count` pairs of short streaks; pair i lies on the line through the
// centre at i x 0.125 radians, its two segments running from half to all of
// a seeded length on either side, brightest three quarters of the way out.
// The seeds choose lengths and brightness only, never directions. `phase`
// shifts the lengths (the editor's preview); with `option` ("One Way") the
// shift wraps instead of folding back.
void renderSparkle(const FlareElement& element, RenderContext& context) {
    const double sizeScale = double(context.settings.scale) * element.scale;
    const double widthFactor = context.settings.width * 0.003125;
    const double red = element.color1[0] * double(element.brightness) * context.settings.colorR / 255.0;
    const double green = element.color1[1] * double(element.brightness) * context.settings.colorG / 255.0;
    const double blue = element.color1[2] * double(element.brightness) * context.settings.colorB / 255.0;

    int32_t pairs = int32_t(element.count) * 100;
    if (pairs < 1) pairs = 1;
    if (pairs > work_limits::kMostSparklePairs) pairs = work_limits::kMostSparklePairs;
    const double baseLength = double(20 * context.settings.width / 100) * sizeScale;
    const double spread = baseLength * context.settings.brightness;

    const Point center = elementCenter(element, context);
    const double stretch = element.anamorphic ? 2.0 : 1.0;
    const double phase = context.settings.phase;
    for (int32_t i = 0; i < pairs; ++i) {
        const double theta = i * 0.125;
        // A whole number of pixels; std::trunc keeps huge lengths defined.
        const float length = float(-std::trunc(noise(i + 54) * spread + baseLength));

        double along;
        if (element.option) {
            const double u =
                std::fabs(absNoise(element.seed1 + i) + (absNoise(element.seed2 + i) + 0.5) * phase);
            along = u - std::trunc(u);
        } else {
            along = triangleWave(float(noise(element.seed1 + i) + (noise(element.seed2 + i) + 0.5) * phase));
        }

        const double reach = (along + 0.2) * length;
        const double hx = reach * engineSin(theta) * stretch;
        const double hy = reach * engineCos(theta);

        const double n = noise(element.seed2 + i);
        const double intensity = std::fabs((n * n * n * 0.04 + 0.001) * 2.0) * widthFactor;
        const double r = intensity * red * red;
        const double g = intensity * green * green;
        const double b = intensity * blue * blue;

        drawRay(segment(center.x - hx / 2, center.y + hy / 2, center.x - hx, center.y + hy, r, g, b, 2), context);
        drawRay(segment(center.x + hx / 2, center.y - hy / 2, center.x + hx, center.y - hy, r, g, b, 2), context);
    }
}
