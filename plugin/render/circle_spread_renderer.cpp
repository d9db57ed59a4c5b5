// CircleSpread: up to `count` soft-edged discs of random size, tint and
// brightness scattered along the flare axis. Every random value is noise of
// a seed plus the circle's index, so an element always draws the same
// circles. The farther the flare centre lies from the image centre, the
// fewer circles show.
//
// seed1 places and sizes the circles and picks which of eight brightness
// values each takes; seed2 is the base of those eight values and of the
// eight tints per channel; seed3 picks each circle's tints.
#include <algorithm>
#include <cmath>

#include "plugin/render/center_distance.h"
#include "plugin/render/profile_cache.h"
#include "plugin/render/profiles.h"
#include "plugin/render/renderers.h"
#include "plugin/render/stamps.h"
#include "plugin/render/work_limits.h"

namespace {

using center_distance::doubledDistance;

// Whether a circle's stamp box (radius + 2 around the centre, twice as wide
// when anamorphic) can touch the current tile, with a pixel to spare. Only
// a saving: a circle that passes draws exactly what the stamp clips it to,
// and one that fails would have drawn nothing, so its profile is not built.
bool mayTouchTile(const RenderContext& context, float x, float y, float radius, bool anamorphic) {
    const double e = double(radius) + 2.0;
    const double reach = anamorphic ? 2.0 * e : e;
    return !(x + reach < context.target.tileLeft - 1.0 || x - reach > context.target.tileRight + 1.0 ||
             y + e < context.target.tileTop - 1.0 || y - e > context.target.tileBottom + 1.0);
}

// One of a circle's channels: its brightness factor times one of the eight
// tints, the colour byte and the global brightness, at most 255.
float circleChannel(double brightnessFactor, int32_t tintIndex, uint8_t color, double globalBrightness,
                    float channelFactor) {
    float value = static_cast<float>(brightnessFactor * absNoise(tintIndex) * color * globalBrightness *
                                     channelFactor);
    if (value > 255.0f) value = 255.0f;
    return value;
}

}  // namespace

void renderCircleSpread(const FlareElement& element, RenderContext& context) {
    if (element.count <= 0 || context.settings.width <= 0 || context.settings.height <= 0 ||
        context.scratch.scratchLength <= 0)
        return;

    const int32_t width = context.settings.width;
    const double W = width;
    const double H = context.settings.height;
    const double largerSide = std::max(context.settings.width, context.settings.height);

    // Offset from the flare centre to the image centre; the spread is laid
    // out along it from the image centre.
    const float hx = static_cast<float>(W * 0.5);
    const float hy = static_cast<float>(H * 0.5);
    const float dx = static_cast<float>(double(hx) - context.settings.centerX);
    const float dy = static_cast<float>(double(hy) - context.settings.centerY);
    const double farness = static_cast<float>(doubledDistance(dx, dy));

    const double halfSpread = element.softness * 0.1;
    const float spreadStart = static_cast<float>(element.position - halfSpread);
    const float spreadLength = static_cast<float>((halfSpread + element.position) - spreadStart);

    const float sizeFactor = static_cast<float>(double(context.settings.scale) * element.scale);
    const double globalBrightness = context.settings.brightness;
    const float redFactor = static_cast<float>(double(element.brightness) * context.settings.colorR);
    const float greenFactor = static_cast<float>(double(element.brightness) * context.settings.colorG);
    const float blueFactor = static_cast<float>(double(element.brightness) * context.settings.colorB);

    // A circle hides once the doubled distance reaches a random 75 % to
    // 100 % of the larger side.
    const double hideRange = static_cast<float>(0.75 * largerSide - largerSide);
    const double sizeStep = 3 * width / 100;
    const double edgeStep = 10 * width / 100;
    const int32_t seed1 = element.seed1;
    const int32_t seed2 = element.seed2;
    const int32_t seed3 = element.seed3;
    const bool anamorphic = element.anamorphic != 0;

    const int32_t circles =
        element.count < work_limits::kMostSpreadCircles ? element.count : work_limits::kMostSpreadCircles;
    for (int32_t i = 0; i < circles; ++i) {
        if (!(largerSide + absNoise(i) * hideRange > farness)) continue;

        // Place on the axis: q times the offset from the flare centre to the
        // image centre, so positive positions lie beyond the image centre.
        float along = static_cast<float>(noise(seed1 + i + 900));
        const double jitter = noise(seed1 + i + 600);
        const double q = (jitter * (farness / W) * 0.5 + along + 1.0) * spreadLength + spreadStart;
        const float x = static_cast<float>(hx + q * dx);
        const float y = static_cast<float>(hy + q * dy);
        along = std::fabs(along);

        const float radius = static_cast<float>(absNoise(seed1 + i + 920) * W * sizeFactor * double(0.03f) +
                                                sizeStep * along * along * sizeFactor);
        const float edge = static_cast<float>(absNoise(seed1 + i + 520) * edgeStep * along * along + 8.0);

        // % truncates, so a negative dividend picks a value outside the eight.
        const double brightness = 1.0 - absNoise(seed2 + (seed1 + i + 920) % 8);
        const float red = circleChannel(brightness, seed2 + (seed1 + seed3 + i + 7200) % 8, element.color1[0],
                                        globalBrightness, redFactor);
        const float green = circleChannel(brightness, seed2 + (seed1 + 3 * seed3 + i + 7400) % 8,
                                          element.color1[1], globalBrightness, greenFactor);
        const float blue = circleChannel(brightness, seed2 + (seed1 + 5 * seed3 + i + 7500) % 8,
                                         element.color1[2], globalBrightness, blueFactor);

        if (!mayTouchTile(context, x, y, radius, anamorphic)) continue;
        // Each circle's profile is kept as a part of its own.
        float unused = 0.0f;
        if (!recallProfile(element, context, i, unused)) {
            softDiscProfile(context, radius, truncTo16(red), truncTo16(green), truncTo16(blue), kProfileReplace,
                            truncTo16(edge));
            rememberProfile(element, context, i, radius,
                            anamorphic ? stampAnamorphicReach(context, radius) : stampRoundReach(context, radius));
        }
        if (anamorphic) {
            stampAnamorphic(context, x, y, radius);
        } else {
            stampRound(context, x, y, radius);
        }
    }
}
