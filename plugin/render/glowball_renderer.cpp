// GlowBall: the round glow around the flare centre. One radial profile is
// built from a large halo in the outer colour, three smaller halos in the
// inner colour, grey core halos and a 2-pixel hot spot (blurred between
// the layers), optionally a thin red-orange ring and a gamma, and stamped
// once around the element's centre.
#include <cmath>

#include "plugin/render/float_to_int.h"
#include "plugin/render/profile_cache.h"
#include "plugin/render/profiles.h"
#include "plugin/render/renderers.h"
#include "plugin/render/stamps.h"

namespace {

double larger(double a, double b) { return a > b ? a : b; }

// Builds the glow's profile in the context's arrays and returns the stamp
// radius. Nothing here depends on the tile, so the profile can be kept from
// one tile (or band) to the next.
float buildGlowProfile(const FlareElement& element, RenderContext& context) {
    const double W = context.settings.width;
    const double B = context.settings.brightness;
    const double cR = context.settings.colorR;
    const double cG = context.settings.colorG;
    const double cB = context.settings.colorB;
    const float S = static_cast<float>(double(element.scale) * context.settings.scale);

    // The large halo grows with the square of the brightness above 100 %.
    const float R0 = static_cast<float>(B > 1.0 ? S * W * B * B * 0.5 : B * S * W * 0.5);
    double extent = R0;  // running radius of the glow, in pixels
    const uint8_t* outer = element.color1;
    falloffProfile(context, R0, truncTo16(outer[0] * cR * cR), truncTo16(outer[1] * cG * cG),
                   truncTo16(outer[2] * cB * cB), kProfileReplace);
    const int16_t blurRadius = static_cast<int16_t>(W * 0.025);
    blurProfile(context, blurRadius, static_cast<float>(R0 * 1.3));
    blurProfile(context, blurRadius, static_cast<float>(R0 * 1.3));

    // Inner halos, in the inner colour.
    const uint8_t* inner = element.color2;
    const int16_t I = truncTo16(inner[0] * cR * 0.25);
    const int16_t J = truncTo16(inner[1] * cG * 0.25);
    const int16_t K = truncTo16(inner[2] * cB * 0.25);
    const float G = static_cast<float>(W * S);
    const float h = static_cast<float>(G * 0.3);
    extent = larger(extent, h);
    falloffProfile(context, h, I, J, K, kProfileScreen);
    falloffProfile(context, static_cast<float>(G * 0.2), I, J, K, kProfileScreen);
    falloffProfile(context, static_cast<float>(G * 0.1), I, J, K, kProfileScreen);
    blurProfile(context, blurRadius, static_cast<float>(extent * 1.3));

    // Grey core halos.
    const double M = S * (B + 0.04) * W;
    const struct {
        double fraction;
        int16_t level;
    } cores[] = {{0.25, 64}, {0.15, 64}, {0.06, 280}};
    for (const auto& core : cores) {
        const float v = static_cast<float>(M * core.fraction);
        extent = larger(extent, v);
        falloffProfile(context, v, core.level, core.level, core.level, kProfileScreen);
    }
    blurProfile(context, static_cast<int16_t>(W * 0.005), static_cast<float>(extent * 1.3));

    // The hot spot: its radius stays below the shape's 2-pixel minimum for
    // every brightness a user can set, so it is the same size on any image.
    const double spot = (B + 0.04 + 1.0) * 0.05;
    extent = larger(extent, spot);
    falloffProfile(context, static_cast<float>(spot), 280, 280, 280, kProfileScreen);

    float stampRadius = static_cast<float>(extent * 1.3);

    if (element.option) {
        // The ring's radius follows `angle` and the global scale only; at
        // angle 0 it is the smallest ring, which the shape raises to 4 pixels.
        double q = std::fabs(element.angle * double(0.04f));
        if (q < 0.01) q = 0.01;
        const float ringRadius = static_cast<float>(W * context.settings.scale * q * 0.1);
        if (ringRadius > stampRadius) stampRadius = ringRadius;
        const double ringBrightness = element.brightness;
        const int16_t ringWidth = truncTo16(double(context.settings.width / 50) * element.softness);
        ringProfile(context, ringRadius, truncTo16(cR * ringBrightness * 45), truncTo16(cG * ringBrightness * 6),
                    truncTo16(cB * ringBrightness), kProfileScreen, ringWidth);
    }

    // 300 is the neutral gamma.
    if (element.seed3 != 300) applyProfileGamma(context, element.seed3, 300);

    return stampRadius;
}

}  // namespace

void renderGlowBall(const FlareElement& element, RenderContext& context) {
    const double W = context.settings.width;
    const double H = context.settings.height;
    const float x = static_cast<float>(W * 0.5 + (context.settings.centerX - W * 0.5) * element.position);
    const float y = static_cast<float>(H * 0.5 + (context.settings.centerY - H * 0.5) * element.position);
    float stampRadius = 0.0f;
    if (!recallProfile(element, context, 0, stampRadius)) {
        stampRadius = buildGlowProfile(element, context);
        const int32_t reach = element.anamorphic ? stampAnamorphicReach(context, stampRadius)
                                                 : stampRoundReach(context, stampRadius);
        rememberProfile(element, context, 0, stampRadius, reach);
    }
    if (element.anamorphic) {
        stampAnamorphic(context, x, y, stampRadius);
    } else {
        stampRound(context, x, y, stampRadius);
    }
}
