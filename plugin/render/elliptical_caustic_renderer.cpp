// Elliptical Caustic: the bright, bent curves a lens throws when the light
// sits off-axis. Two stages: a rim-shaped profile laid through the warped
// caustic stamp, whose bending grows with the element's distance from the
// image centre (at the centre it vanishes, and so does this stage's
// light), then a small disc-and-ring profile through the plain elliptical
// stamp.
#include "plugin/render/elliptical_caustic_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <new>

#include "plugin/render/center_distance.h"
#include "plugin/render/engine_trig.h"
#include "plugin/render/numeric.h"
#include "plugin/render/profile_cache.h"
#include "plugin/render/profiles.h"
#include "plugin/render/renderers.h"
#include "plugin/render/stamps.h"
#include "plugin/render/tile_pixel.h"

namespace {

using center_distance::doubledDistance;

// 57.2 degrees to the radian, as the element angles were designed with:
// the double nearest to -1 / 57.2.
constexpr double kMinusRadiansPerDegree = -5.0 / 286.0;

// Warp tables over the rotated, normalised offset, one entry per 1/250 of
// the radius, for k = -495 .. 499.
struct WarpTables {
    static constexpr int32_t kFirst = -495;
    static constexpr int32_t kLast = 499;
    static constexpr int32_t kSize = kLast - kFirst + 1;
    float bendQ[kSize];
    float bendP[kSize];
    float widen[kSize];
    uint16_t shade[kSize];  // 0 .. 255

    // trunc(250 * offset), clamped to the tables (NaN to the first entry).
    static int32_t slot(double offset) {
        const double k = 250.0 * offset;
        if (!(k > kFirst)) return 0;
        if (!(k < kLast)) return kSize - 1;
        return static_cast<int32_t>(k) - kFirst;
    }
};

void buildWarpTables(WarpTables& warp, float pAmount, float qAmount, float shadeDepth, float stretch) {
    for (int32_t k = WarpTables::kFirst; k <= WarpTables::kLast; ++k) {
        const int32_t slot = k - WarpTables::kFirst;
        const double t = 0.004 * k;
        const double phi = (t + 1.0) * 0.5 * 3.141592;
        const float phiF = static_cast<float>(phi);
        const double sinPhi = engineSin(phi);
        warp.bendQ[slot] = static_cast<float>(qAmount * sinPhi);
        warp.bendP[slot] = static_cast<float>(-double(pAmount) * engineCos(phiF) * (sinPhi * sinPhi));
        const double bulge = t * t + 1.2;
        warp.widen[slot] = static_cast<float>((1.0 - stretch) + stretch * (bulge * bulge));
        const double diagonal = engineSin(2.0 * phiF);
        const double level = 255.0 * (1.0 - shadeDepth) + 255.0 * std::fabs(shadeDepth * (diagonal * diagonal));
        // Below 0 (a shade depth above 1) is no light; above 255 (only a
        // negative depth gets there) would push the blend past its table.
        warp.shade[slot] = !(level > 0.0) ? 0 : (level >= 255.0 ? 255 : static_cast<uint16_t>(level));
    }
}

uint8_t* pixelAddress(const RenderContext& context, int32_t x, int32_t y) { return tilePixel(context.target, x, y); }

// The caustic stamp reads no profile entry past this one.
constexpr int32_t kFarthest = 512;

// The element's two profiles, kept apart.
constexpr ProfilePart kRimStage = 0;
constexpr ProfilePart kDiscStage = 1;

// Profile entry of a warped offset: fastDistance of 255 times it, at most
// 512. An offset past 16 bits is far beyond 512 entries, so it reads entry
// 512 too (in 16 bits it would wrap to a wrong, possibly negative index).
int32_t warpedEntry(double pw, double qw) {
    const double a = 255.0 * pw;
    const double b = 255.0 * qw;
    if (!(std::fabs(a) < 32768.0 && std::fabs(b) < 32768.0)) return kFarthest;
    const int32_t e = fastDistance(static_cast<int32_t>(a), static_cast<int32_t>(b));
    return e > kFarthest ? kFarthest : e;
}

}  // namespace

void stampCaustic(const RenderContext& context, float x, float y, float radius, float pAmount, float qAmount,
                  float angleDegrees, float shadeDepth, float stretch, uint8_t anamorphic) {
    if (!(radius >= 4.0f)) radius = 4.0f;
    const int32_t ix = truncPinned(x);
    const int32_t iy = truncPinned(y);
    // Half the box side. Kept in 32 bits (not 16) and the rotation tables
    // cover only the part of the box inside the tile, so a huge caustic is
    // clipped like any other instead of vanishing or shrinking.
    const int32_t n = truncPinned(1.5 * radius);
    if (n <= 0) return;

    const int32_t columnReach = anamorphic ? 2 * n : n;
    const int32_t cxBegin = std::max(-columnReach, context.target.tileLeft - ix);
    const int32_t cxEnd = std::min(columnReach, context.target.tileRight - ix);
    const int32_t ryBegin = std::max(-n, context.target.tileTop - iy);
    const int32_t ryEnd = std::min(n, context.target.tileBottom - iy);
    if (cxBegin >= cxEnd || ryBegin >= ryEnd) return;

    const double theta = angleDegrees * kMinusRadiansPerDegree;
    const float s = static_cast<float>(engineSin(theta));
    const float c = static_cast<float>(engineCos(theta));
    if (!std::isfinite(s) || !std::isfinite(c)) return;  // no angle to turn by

    std::unique_ptr<WarpTables> warp(new (std::nothrow) WarpTables);
    const size_t columns = static_cast<size_t>(cxEnd - cxBegin);
    const size_t rows = static_cast<size_t>(ryEnd - ryBegin);
    std::unique_ptr<float[]> rotation(new (std::nothrow) float[2 * (columns + rows)]);
    if (!warp || !rotation) return;
    buildWarpTables(*warp, pAmount, qAmount, shadeDepth, stretch);

    // Normalised offsets turned by theta, for the box's columns and rows
    // inside the tile: us, uc per column, vs, vc per row, horizontal offsets
    // at half weight when anamorphic.
    const float fx = static_cast<float>(double(x) - ix);
    const float fy = static_cast<float>(double(y) - iy);
    const double halfWidth = anamorphic ? 0.5 : 1.0;
    float* const us = rotation.get();
    float* const uc = us + columns;
    float* const vs = uc + columns;
    float* const vc = vs + rows;
    for (size_t j = 0; j < columns; ++j) {
        const double u = (cxBegin + int32_t(j) - double(fx)) / radius;
        us[j] = static_cast<float>(halfWidth * u * s);
        uc[j] = static_cast<float>(halfWidth * u * c);
    }
    for (size_t j = 0; j < rows; ++j) {
        const double v = (ryBegin + int32_t(j) - double(fy)) / radius;
        vs[j] = static_cast<float>(v * s);
        vc[j] = static_cast<float>(v * c);
    }

    const uint8_t* const table = context.target.table;
    for (size_t row = 0; row < rows; ++row) {
        uint8_t* pixel = pixelAddress(context, ix + cxBegin, iy + ryBegin + int32_t(row));
        for (size_t column = 0; column < columns; ++column, pixel += context.target.planes) {
            const double p = double(uc[column]) + vs[row];
            const double q = double(vc[row]) - us[column];
            const int32_t k1 = WarpTables::slot(q);
            const int32_t k2 = WarpTables::slot(p);
            const float pw = static_cast<float>(p + warp->bendP[k2]);
            const double qw = (q - warp->bendQ[k1]) * warp->widen[k2];
            const int32_t e = warpedEntry(pw, qw);
            // An entry past the profile arrays is no light, as their
            // cleared tail would give.
            if (e >= context.scratch.scratchLength) continue;
            const int32_t g = warp->shade[k2];
            pixel[0] = table[pixel[0] * 256 + ((context.scratch.profileR[e] * g) >> 8)];
            pixel[1] = table[pixel[1] * 256 + ((context.scratch.profileG[e] * g) >> 8)];
            pixel[2] = table[pixel[2] * 256 + ((context.scratch.profileB[e] * g) >> 8)];
        }
    }
}

void renderEllipticalCaustic(const FlareElement& element, RenderContext& context) {
    if (context.settings.width <= 0 || context.settings.height <= 0 || context.scratch.scratchLength <= 0) return;
    const int32_t width = context.settings.width;
    const double W = width;
    const double halfW = W * 0.5;
    const double halfH = context.settings.height * 0.5;

    // Centre on the flare axis, colour and size.
    const float x = static_cast<float>(halfW + (double(context.settings.centerX) - halfW) * element.position);
    const float y = static_cast<float>(halfH + (double(context.settings.centerY) - halfH) * element.position);
    constexpr double kByteToUnit = 1.0 / 255.0;
    const float red =
        static_cast<float>(element.color1[0] * double(element.brightness) * context.settings.colorR * kByteToUnit);
    const float green =
        static_cast<float>(element.color1[1] * double(element.brightness) * context.settings.colorG * kByteToUnit);
    const float blue =
        static_cast<float>(element.color1[2] * double(element.brightness) * context.settings.colorB * kByteToUnit);
    const float size = static_cast<float>(double(context.settings.scale) * element.scale);

    // J: the distance from the image centre as a fraction of the width.
    const float toCenterX = static_cast<float>(halfW - x);
    const float toCenterY = static_cast<float>(halfH - y);
    const float farness = static_cast<float>(doubledDistance(toCenterX, toCenterY) / (2.0 * width));

    // First stage: a dark-centred rim read by normalised radius (entry 255
    // on the stamp's radius), so its radii are fixed; its light grows with J.
    const float farRed = static_cast<float>(double(farness) * red);
    const float farGreen = static_cast<float>(double(farness) * green);
    const float farBlue = static_cast<float>(double(farness) * blue);
    float unused = 0.0f;
    if (!recallProfile(element, context, kRimStage, unused)) {
        causticProfile(context, 70.0f, truncTo16(farRed * 249.0), truncTo16(farGreen * 132.0),
                       truncTo16(farBlue * 40.0));
        softDiscProfile(context, 120.0f, truncTo16(farRed * 50.0), truncTo16(farGreen * 44.0),
                        truncTo16(farBlue * 144.0), kProfileScreen, 250);
        const int16_t wideBlur = truncTo16(double(width / 20) * size);
        const float wideBlurExtent = static_cast<float>(double(width / 2) * size);
        blurProfile(context, wideBlur, wideBlurExtent);
        blurProfile(context, wideBlur, wideBlurExtent);
        rememberProfile(element, context, kRimStage, 0.0f, kFarthest + 1);
    }

    const double towardsCenter = engineAtan2(toCenterY, toCenterX) * 57.2;
    stampCaustic(context, x, y, static_cast<float>(W * (farness + 1.0) * 0.025 * size),
                 static_cast<float>(farness * 1.5), static_cast<float>(farness * 0.55),
                 static_cast<float>(90.0 - towardsCenter), static_cast<float>(farness * 0.7), farness,
                 element.anamorphic);

    // Second stage: disc, soft edge and ring, at half light at the centre.
    const double half = (farness + 1.0) * 0.5;
    const float discRadius = static_cast<float>(W * 0.125 * size);
    const float nearRed = static_cast<float>(half * red);
    const float nearGreen = static_cast<float>(half * green);
    const float nearBlue = static_cast<float>(half * blue);
    constexpr double kThird = static_cast<double>(1.0f / 3.0f);
    const float squash = static_cast<float>((1.0 - farness + 2.0) * kThird);
    if (!recallProfile(element, context, kDiscStage, unused)) {
        causticProfile(context, discRadius, truncTo16(nearRed * 20.0), truncTo16(nearGreen * 20.0),
                       truncTo16(nearBlue * 32.0));
        softDiscProfile(context, discRadius, truncTo16(nearRed * 30.0), truncTo16(nearGreen * 30.0),
                        truncTo16(nearBlue * 43.0), kProfileScreen, truncTo16(discRadius * double(0.05f)));
        // Past a size of 3 the disc keeps growing, its ring and blur do not.
        const double ringSize = size > 3.0f ? 3.0 : double(size);
        ringProfile(context, discRadius, truncTo16(nearRed * 20.0), truncTo16(nearGreen * 16.0),
                    truncTo16(nearBlue * 50.0), kProfileScreen, truncTo16(double(width / 30) * ringSize));
        blurProfile(context, truncTo16(double(width / 130) * ringSize), static_cast<float>(discRadius * 1.2));
        rememberProfile(element, context, kDiscStage, 0.0f,
                        stampEllipseReach(context, discRadius, squash));
    }

    stampEllipse(context, x, y, discRadius, squash, static_cast<float>(towardsCenter + 90.0), element.anamorphic);
}
