// Circular and elliptical profile stamps.
//
// Per pixel: one fastDistance, the profile lookups and the blend table; the
// elliptical stamps precompute their rotated offsets per row and column, so
// the inner loop has no trigonometry (and only the one division by squash).
//
// The profile index of a pixel is fastDistance taken as a signed 16-bit
// value, in entries (four per pixel). A stamp never reads an entry at or
// past scratchLength, nor a negative one (a distance past 32767 entries
// wraps below 0): such pixels get no light, just as the cleared tail of
// every profile shape would give.
#include "plugin/render/stamps.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <new>

#include "plugin/render/engine_trig.h"
#include "plugin/render/numeric.h"
#include "plugin/render/tile_pixel.h"

namespace {

// Truncation for coordinates that are clipped to a tile afterwards: values
// beyond +-1e9 (and NaN, sent far right) lie outside any tile either way,
// and saturating them keeps the conversion defined.
int32_t truncSaturated(double v) {
    constexpr double kLimit = 1e9;
    if (!(v < kLimit)) return static_cast<int32_t>(kLimit);
    if (v <= -kLimit) return static_cast<int32_t>(-kLimit);
    return static_cast<int32_t>(v);
}

// The three colour bytes of pixel (x, y), which must lie inside the tile.
uint8_t* pixelAddress(const RenderContext& context, int32_t x, int32_t y) { return tilePixel(context.target, x, y); }

// What the inner loops read of the context, in locals: every byte they
// store could alias the context's fields, which would otherwise be loaded
// again for each pixel.
struct StampArrays {
    const uint8_t* red;
    const uint8_t* green;
    const uint8_t* blue;
    const uint8_t* table;
    uint32_t length;  // scratchLength
    int32_t planes;
};

StampArrays stampArrays(const RenderContext& context) {
    return {context.scratch.profileR, context.scratch.profileG, context.scratch.profileB, context.target.table,
            static_cast<uint32_t>(context.scratch.scratchLength), context.target.planes};
}

// Profile entry for a distance, false when it lies outside [0, scratchLength).
bool profileEntry(const StampArrays& arrays, int32_t distance, int32_t& entry) {
    entry = static_cast<int16_t>(distance);
    return static_cast<uint32_t>(entry) < arrays.length;
}

void blend(const uint8_t* table, uint8_t* pixel, uint8_t r, uint8_t g, uint8_t b) {
    if ((r | g | b) == 0) return;  // no light: the table gives every byte back
    pixel[0] = table[pixel[0] * 256 + r];
    pixel[1] = table[pixel[1] * 256 + g];
    pixel[2] = table[pixel[2] * 256 + b];
}

// stampRound and stampAnamorphic: the anamorphic box is twice as wide and
// counts horizontal offsets at two entries per pixel instead of four.
void stampCircle(const RenderContext& context, float x, float y, float radius, bool anamorphic) {
    const double e = double(radius) + 2.0;
    const double reach = anamorphic ? 2.0 * e : e;
    const double unit = anamorphic ? 2.0 : 4.0;
    const int32_t x0 = std::max<int32_t>(truncSaturated(x - reach), context.target.tileLeft);
    const int32_t x1 = std::min<int32_t>(truncSaturated(x + reach), context.target.tileRight);
    const int32_t y0 = std::max<int32_t>(truncSaturated(y - e), context.target.tileTop);
    const int32_t y1 = std::min<int32_t>(truncSaturated(y + e), context.target.tileBottom);
    if (x0 >= x1 || y0 >= y1) return;

    // Rows count from the box's first row in the whole piece: the float
    // offset rounds alike in every band of it.
    const int32_t pieceTop = context.target.tileTop - (context.target.bandOffset > 0 ? context.target.bandOffset : 0);
    const int32_t yFrom = std::max<int32_t>(truncSaturated(y - e), pieceTop);
    const float ax = static_cast<float>((double(x) - x0) * unit);
    const float ay = static_cast<float>((double(y) - yFrom) * 4.0);
    const StampArrays a = stampArrays(context);
    for (int32_t i = y0 - yFrom; i < y1 - yFrom; ++i) {
        const int32_t dy = truncSaturated(ay - 4.0 * i);
        uint8_t* pixel = pixelAddress(context, x0, yFrom + i);
        for (int32_t j = 0; j < x1 - x0; ++j, pixel += a.planes) {
            int32_t k;
            if (!profileEntry(a, fastDistance(truncSaturated(ax - unit * j), dy), k)) continue;
            blend(a.table, pixel, a.red[k], a.green[k], a.blue[k]);
        }
    }
}

// Brightness ramp of the shaded ellipse; none for the plain one.
struct Shading {
    bool enabled;
    float slope;
    float start;
};

void stampRotatedEllipse(const RenderContext& context, float x, float y, float radius, float squash,
                         float angleDegrees, uint8_t anamorphic, Shading shading) {
    if (!(radius >= 4.0f)) radius = 4.0f;
    const int32_t ix = truncSaturated(x);
    const int32_t iy = truncSaturated(y);
    // The half-size is kept in 32 bits: as a 16-bit value it would wrap for
    // radii past about 21845 pixels and a large element would vanish. The
    // work tables cover only the offsets inside the tile (and the ramp only
    // the levels those pixels can reach), so their size follows the tile,
    // not the element; within the 16-bit range every value is unchanged.
    const double halfSize = 1.5 * double(radius);
    if (!(halfSize < 268435456.0)) return;  // beyond any render area's reach
    const int32_t n = static_cast<int32_t>(halfSize);
    if (n <= 0) return;

    const int32_t columnReach = anamorphic ? 2 * n : n;
    const int32_t cxBegin =
        static_cast<int32_t>(std::max<int64_t>(-columnReach, int64_t(context.target.tileLeft) - ix));
    const int32_t cxEnd = static_cast<int32_t>(std::min<int64_t>(columnReach, int64_t(context.target.tileRight) - ix));
    const int32_t ryBegin = static_cast<int32_t>(std::max<int64_t>(-n, int64_t(context.target.tileTop) - iy));
    const int32_t ryEnd = static_cast<int32_t>(std::min<int64_t>(n, int64_t(context.target.tileBottom) - iy));
    if (cxBegin >= cxEnd || ryBegin >= ryEnd) return;

    const float fx = static_cast<float>(double(x) - ix);
    const float fy = static_cast<float>(double(y) - iy);
    // 57.2 degrees to the radian, as the element angles were designed with.
    const double t = angleDegrees * (-5.0 / 286.0);
    const float s = static_cast<float>(engineSin(t));
    const float c = static_cast<float>(engineCos(t));
    if (!std::isfinite(s) || !std::isfinite(c)) return;  // no angle to rotate by

    // us and uc over the tile's column offsets, vs over its row offsets.
    const int32_t columns = cxEnd - cxBegin;
    const int32_t rows = ryEnd - ryBegin;
    std::unique_ptr<float[]> block(new (std::nothrow) float[2 * static_cast<size_t>(columns) + rows]);
    if (!block) return;
    float* const us = block.get() - cxBegin;
    float* const uc = us + columns;
    float* const vs = block.get() + 2 * static_cast<size_t>(columns) - ryBegin;
    const double unit = anamorphic ? 2.0 : 4.0;
    for (int32_t i = cxBegin; i < cxEnd; ++i) {
        const double u = unit * (i - double(fx));
        us[i] = static_cast<float>(u * s);
        uc[i] = static_cast<float>(u * c);
    }
    for (int32_t i = ryBegin; i < ryEnd; ++i) vs[i] = static_cast<float>(4.0 * (i - double(fy)) * s);

    // The shading ramp, indexed by trunc(q) within [-2n, 2n - 1]; only
    // the indices the tile's pixels can reach are built (q is linear in the
    // offsets, so its corners bound it; a margin covers the roundings).
    std::unique_ptr<int16_t[]> rampBlock;
    int16_t* ramp = nullptr;
    int32_t rampLow = -2 * n, rampHigh = 2 * n - 1;
    if (shading.enabled) {
        double qLow = 1e300, qHigh = -1e300;
        for (int32_t ry : {ryBegin, ryEnd - 1}) {
            for (int32_t cx : {cxBegin, cxEnd - 1}) {
                const double q = double(static_cast<float>(4.0 * (ry - double(fy)) * c)) + us[cx];
                qLow = std::min(qLow, q);
                qHigh = std::max(qHigh, q);
            }
        }
        rampLow = static_cast<int32_t>(std::max<double>(rampLow, std::floor(qLow) - 2.0));
        rampHigh = static_cast<int32_t>(std::min<double>(rampHigh, std::ceil(qHigh) + 2.0));
        // Keep the two clamp targets reachable, whatever side the tile lies on.
        rampLow = std::min(rampLow, 2 * n - 2);
        rampHigh = std::max(rampHigh, -2 * n);
        rampBlock.reset(new (std::nothrow) int16_t[static_cast<size_t>(rampHigh - rampLow) + 1]);
        if (!rampBlock) return;
        ramp = rampBlock.get() - rampLow;
        const bool flip = shading.slope < 0;
        const double slope = flip ? -double(shading.slope) : double(shading.slope);
        const double start = shading.start == 1.0f ? 0.0 : double(shading.start);
        const double spread = 1.0 / (1.0 - start);
        const double size = 4.0 * n;
        for (int32_t i = rampLow; i <= rampHigh; ++i) {
            double f = double(i + 2.0 * n) / size;
            if (flip) f = 1.0 - f;
            const double level = 255.0 - (f - start) * slope * spread * 255.0;
            ramp[i] = !(level > 0.0) ? 0 : (level > 255.0 ? 255 : static_cast<int16_t>(level));
        }
    }

    const StampArrays a = stampArrays(context);
    for (int32_t ry = ryBegin; ry < ryEnd; ++ry) {
        const float rc = static_cast<float>(4.0 * (ry - double(fy)) * c);
        const double rowShift = vs[ry];
        uint8_t* pixel = pixelAddress(context, ix + cxBegin, iy + ry);
        for (int32_t cx = cxBegin; cx < cxEnd; ++cx, pixel += a.planes) {
            const double p = uc[cx] - rowShift;
            const double q = double(rc) + us[cx];
            const double squashed = q / squash;
            // A squash of 0 (or one that throws q past 32 bits) puts the
            // pixel beyond every profile: no light.
            if (!(squashed > -2147483648.0 && squashed < 2147483648.0)) continue;
            int32_t k;
            if (!profileEntry(a, fastDistance(static_cast<int32_t>(p), static_cast<int32_t>(squashed)), k)) continue;
            if (!ramp) {
                blend(a.table, pixel, a.red[k], a.green[k], a.blue[k]);
                continue;
            }
            int32_t ri = q < -2.0 * n ? -2 * n : (q >= 2.0 * n ? 2 * n - 2 : static_cast<int32_t>(q));
            ri = std::min(std::max(ri, rampLow), rampHigh);
            const int32_t g = ramp[ri];
            blend(a.table, pixel, static_cast<uint8_t>((a.red[k] * g) >> 8), static_cast<uint8_t>((a.green[k] * g) >> 8),
                  static_cast<uint8_t>((a.blue[k] * g) >> 8));
        }
    }
}

// The entries below the result hold every profile index a stamp can
// compute from offsets (in entries, before truncation) none of which is
// larger than `largest` and whose length is at most `length`: the whole
// arrays when an offset or the distance could wrap in its 16 bits.
// fastDistance gives big * table[k] / 2^14 with k <= 256 * small / big,
// and each table entry is 2^14 * sqrt(1 + (k / 256)^2) rounded to the
// nearest integer, so the result exceeds the length by at most a factor
// of 1 + 0.5 / 2^14.
int32_t reachOfOffsets(const RenderContext& context, double largest, double length) {
    if (context.scratch.scratchLength <= 0) return 0;
    if (!(largest < 32767.0)) return context.scratch.scratchLength;
    constexpr double kMostOver = 1.0 + 1.0 / 16384.0;
    const double farthest = kMostOver * length + 1.0;
    if (!(farthest < 32767.0)) return context.scratch.scratchLength;
    const int32_t reach = static_cast<int32_t>(farthest) + 1;
    return reach < context.scratch.scratchLength ? reach : context.scratch.scratchLength;
}

// Margin for the single-precision roundings of the offsets.
constexpr double kRounding = 1.0 + 1e-6;

// The circle's columns lie within reach + 1 pixels of the centre, its rows
// within e + 1, whatever the tile; offsets count `unit` entries a pixel.
int32_t circleReach(const RenderContext& context, float radius, bool anamorphic) {
    const double e = std::fabs(double(radius) + 2.0);
    const double unit = anamorphic ? 2.0 : 4.0;
    const double across = unit * ((anamorphic ? 2.0 * e : e) + 1.0) * kRounding + 1.0;
    const double down = 4.0 * (e + 1.0) * kRounding + 1.0;
    return reachOfOffsets(context, std::max(across, down), std::sqrt(across * across + down * down));
}

}  // namespace

void stampRound(const RenderContext& context, float x, float y, float radius) {
    stampCircle(context, x, y, radius, false);
}

void stampAnamorphic(const RenderContext& context, float x, float y, float radius) {
    stampCircle(context, x, y, radius, true);
}

void stampEllipse(const RenderContext& context, float x, float y, float radius, float squash,
                  float angleDegrees, uint8_t anamorphic) {
    stampRotatedEllipse(context, x, y, radius, squash, angleDegrees, anamorphic, Shading{false, 0.0f, 0.0f});
}

void stampShadedEllipse(const RenderContext& context, float x, float y, float radius, float squash,
                        float angleDegrees, float rampSlope, float rampStart, uint8_t anamorphic) {
    stampRotatedEllipse(context, x, y, radius, squash, angleDegrees, anamorphic,
                        Shading{true, rampSlope, rampStart});
}

int32_t stampRoundReach(const RenderContext& context, float radius) { return circleReach(context, radius, false); }

int32_t stampAnamorphicReach(const RenderContext& context, float radius) {
    return circleReach(context, radius, true);
}

int32_t stampEllipseReach(const RenderContext& context, float radius, float squash) {
    if (!(radius >= 4.0f)) radius = 4.0f;
    const double halfSize = 1.5 * double(radius);
    if (!(halfSize < 268435456.0)) return 0;  // drawn nowhere
    const double n = static_cast<int32_t>(halfSize);
    // Column offsets u (half weight, twice as many when anamorphic) and row
    // offsets v stay below 4n + 4 entries; p and q turn them, keeping their
    // length; q is divided by the squash, which lengthens it when below 1
    // (a zero squash draws nothing).
    const double turned = std::sqrt(2.0) * (4.0 * n + 4.0) * kRounding + 1.0;
    const double stretch = std::fabs(double(squash)) < 1.0 ? 1.0 / std::fabs(double(squash)) : 1.0;
    const double longest = turned * stretch * kRounding + 1.0;
    return reachOfOffsets(context, longest, longest);
}
