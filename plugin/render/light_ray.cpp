// The light ray: stepped one column (mostly horizontal strokes) or one row
// (mostly vertical strokes) at a time. Each step lights the two or three
// pixels across the stroke with their coverage, scaled by a fade that is
// linear in the integer distance from the fade centre.
#include "plugin/render/light_ray.h"

#include <algorithm>
#include <cmath>

#include "plugin/render/float_steps.h"
#include "plugin/render/float_to_int.h"
#include "plugin/render/numeric.h"
#include "plugin/render/stroke_log.h"
#include "plugin/render/tile_pixel.h"

namespace {

double positiveOrZero(double value) {
    return value > 0.0 ? value : 0.0;  // NaN gives 0 as well
}

struct RayLight {
    double red;
    double green;
    double blue;
};

// What a stroke reads of its tile, copied out of the context: the byte
// stores of the walk could alias the context, which would make every pixel
// read it again; a small local stays in registers.
struct RayTarget {
    uint8_t* outData;
    const uint8_t* table;
    int32_t outRowBytes;
    int32_t planes;
    int32_t tileLeft;
    int32_t tileTop;
    int32_t tileRight;
    int32_t tileBottom;
};

RayTarget rayTarget(const RenderContext& context) {
    return {context.target.outData,  context.target.table,   context.target.outRowBytes, context.target.planes,
            context.target.tileLeft, context.target.tileTop, context.target.tileRight,   context.target.tileBottom};
}

// Screen-blends one pixel at the given coverage; pixels outside the tile
// are skipped.
inline void lightPixel(const RayTarget& context, int32_t column, int32_t row, double coverage,
                       const RayLight& light) {
    if (column < context.tileLeft || column >= context.tileRight) return;
    if (row < context.tileTop || row >= context.tileBottom) return;
    double q = coverage * 255.0;
    if (!(q > 0.0)) q = 0.0;
    if (q > 255.0) q = 255.0;
    uint8_t* bytes = tilePixel(context, column, row);
    const uint8_t* table = context.table;
    const double channels[3] = {q * light.red, q * light.green, q * light.blue};
    for (int k = 0; k < 3; ++k) {
        // No coverage times an infinite light is NaN: no light, like any
        // other zero coverage, and never an index outside the table.
        const int v = channels[k] >= 255.0 ? 255 : channels[k] > 0.0 ? static_cast<int>(channels[k]) : 0;
        bytes[k] = table[bytes[k] * 256 + v];
    }
}

// Lights the two or three cells across the stroke at position p (a row
// position when stepping columns, a column position when stepping rows),
// lowest index first. plot(cell, coverage) writes one cell.
template <typename Plot>
inline void coverCells(double p, double halfWidth, Plot plot) {
    const double lo = p - halfWidth;
    const double hi = p + halfWidth;
    const int32_t r = truncPinned(p);
    const int32_t hiCell = truncPinned(hi);
    if (truncPinned(lo) == r) {
        plot(r, (r + 1) - lo);
        plot(r + 1, hi - hiCell);
        return;
    }
    const int32_t rb = truncPinned(p - 1.0);
    plot(rb, r - lo);
    if (hiCell == r) {
        plot(rb + 1, hi - hiCell);
    } else {
        plot(rb + 1, 1.0);
        plot(rb + 2, hi - hiCell);
    }
}

// Fade factor of the light at integer distance dist from the fade centre.
inline RayLight fadedLight(const RaySegment& segment, float fadeLength, int32_t dist) {
    const double a = (static_cast<double>(fadeLength) - dist) / fadeLength;
    return {positiveOrZero(a * segment.red), positiveOrZero(a * segment.green),
            positiveOrZero(a * segment.blue)};
}

// A start or a slope that is not finite puts the cross position at an
// infinity or NaN from the first step on, where no pixel lies: such
// strokes are not walked at all.
//
// Steps the counter c from trunc(start + 1) while c <= end, advancing the
// float position p by slope before each use. Steps beyond the tile's end
// (limit) draw nothing, so the walk stops there; steps before its start
// (first) only advance p.
// visit(c, p) draws one step.
//
// The counter is a 16-bit column or row in the stroke's own terms, and no
// render area reaches past them; a start further out (an element thrown far
// off by a damaged file) first jumps to the 16-bit edge in one step, so a
// stroke costs at most some 65536 steps instead of up to 2^30.
template <typename Visit>
void walk(float start, float end, float p, double slope, int32_t first, int32_t limit, Visit visit) {
    constexpr int32_t kFirstCounter = -32768;
    int32_t c = truncPinned(static_cast<double>(start) + 1.0);
    if (c < kFirstCounter && first > kFirstCounter) {
        p = static_cast<float>(p + slope * (static_cast<double>(kFirstCounter) - c));
        c = kFirstCounter;
    }
    // Steps before the tile only move p; they are taken in bulk, with the
    // same bits as one by one.
    if (c < first && c <= end) {
        const double lastBefore = std::min(double(first) - 1.0, std::floor(double(end)));
        const int64_t steps = static_cast<int64_t>(lastBefore) - c + 1;
        p = float_steps::advance(p, slope, steps);
        c = static_cast<int32_t>(c + steps);
    }
    for (; c < limit && c <= end; ++c) {
        p = static_cast<float>(p + slope);
        visit(c, p);
    }
}

// floor(value) as an int32, saturating; NaN gives `ifNaN`.
int32_t floorSaturated(double value, int32_t ifNaN) {
    if (value != value) return ifNaN;
    if (value <= -2147483648.0) return INT32_MIN;
    if (value >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(std::floor(value));
}

// How far the cross position of a stroke stepped along one axis from a0
// to a1 (ordered), running from b0 to b1, may drift from the straight line:
// it is a float sum, off by up to one float ulp a step. False for a stroke
// far out or huge, which is walked as it comes.
bool crossDrift(float a0, float a1, float b0, float b1, double& drift) {
    if (!(a0 >= -32768.0f) || !(a1 - a0 < 1e7f)) return false;
    const double steps = double(a1) - a0 + 2.0;
    const double largest = std::max(std::fabs(double(b0)), std::fabs(double(b1))) * 2.0 + 1.0;
    drift = steps * largest * (1.0 / 8388608.0);
    return true;
}

// The cross cells such a stroke can light: never further from [b0, b1]
// than its drift. False where crossDrift is.
bool crossRange(float a0, float a1, float b0, float b1, double& low, double& high) {
    double drift;
    if (!crossDrift(a0, a1, b0, b1, drift)) return false;
    const double margin = drift + 3.0;
    low = std::min(double(b0), double(b1)) - margin;
    high = std::max(double(b0), double(b1)) + margin;
    return true;
}

// The counters and cross cells such a stroke can light: the counters run
// from trunc(a0 + 1) up to a1, the cross cells over its cross range. A tile
// outside these ranges gets no pixel from the stroke.
struct AxisReach {
    int32_t alongFirst;  // a tile whose counters all lie before this, or
    int32_t alongLast;   // after this, is missed
    int32_t crossFirst;
    int32_t crossLast;
};

AxisReach axisReach(float a0, float a1, float b0, float b1) {
    AxisReach reach{floorSaturated(double(a0) + 1.0, INT32_MIN), floorSaturated(double(a1), INT32_MAX), INT32_MIN,
                    INT32_MAX};
    double low, high;
    if (!crossRange(a0, a1, b0, b1, low, high)) return reach;
    reach.crossFirst = floorSaturated(low, INT32_MIN);
    reach.crossLast = floorSaturated(high, INT32_MAX);
    return reach;
}

// The same test as the reach's against a tile whose counters are
// [first, limit) and cross cells [crossFirst, crossLimit), without working
// out the bounds the first comparisons already settle: most strokes of a
// small tile miss it along their axis.
bool axisMissesTile(float a0, float a1, float b0, float b1, int32_t first, int32_t limit, int32_t crossFirst,
                    int32_t crossLimit) {
    if (double(a1) < first) return true;                 // every counter lies before the tile
    if (double(a0) + 1.0 >= double(limit)) return true;  // the first counter lies past it
    double low, high;
    if (!crossRange(a0, a1, b0, b1, low, high)) return false;
    return high < crossFirst || low >= crossLimit;
}

// The end points in stepping order: column by column when the stroke is
// wider than tall (left end first), else row by row (top end first).
struct SteppedSegment {
    bool byColumns;
    float x0, y0, x1, y1;
};

SteppedSegment stepped(const RaySegment& segment) {
    SteppedSegment s{false, segment.x0, segment.y0, segment.x1, segment.y1};
    const double dx = double(s.x1) - s.x0;
    const double dy = double(s.y1) - s.y0;
    s.byColumns = (dx < 0 ? -dx : dx) > (dy < 0 ? -dy : dy);
    if (s.byColumns ? s.x0 > s.x1 : s.y0 > s.y1) {
        const float tx = s.x0, ty = s.y0;
        s.x0 = s.x1, s.y0 = s.y1, s.x1 = tx, s.y1 = ty;
    }
    return s;
}

RayReach steppedReach(const SteppedSegment& s) {
    if (s.byColumns) {
        const AxisReach a = axisReach(s.x0, s.x1, s.y0, s.y1);
        return {a.alongFirst, a.crossFirst, a.alongLast, a.crossLast};
    }
    const AxisReach a = axisReach(s.y0, s.y1, s.x0, s.x1);
    return {a.crossFirst, a.alongFirst, a.crossLast, a.alongLast};
}

bool steppedMissesTile(const SteppedSegment& s, const RenderContext& c) {
    return s.byColumns ? axisMissesTile(s.x0, s.x1, s.y0, s.y1, c.target.tileLeft, c.target.tileRight, c.target.tileTop,
                                        c.target.tileBottom)
                       : axisMissesTile(s.y0, s.y1, s.x0, s.x1, c.target.tileTop, c.target.tileBottom,
                                        c.target.tileLeft, c.target.tileRight);
}

// Narrows the counters [first, limit) of a walk to those whose cross
// position can come near [crossFirst, crossLimit): the steps before them
// are then taken in bulk and those after them not at all, since neither
// lights a pixel of the tile. A step at position p lights cells within 2
// of p (trunc(p - 1) and the two after it), and p lies within the drift of
// b0 + k * slope: the drift margin as above, 2 cells, and one to spare.
// So a band of a few rows no longer pays for every column of a shallow
// stroke, nor for many columns beyond its rows.
void narrowToCrossRange(float a0, float a1, float b0, float b1, double slope, int32_t crossFirst,
                        int32_t crossLimit, int32_t& first, int32_t& limit) {
    double drift;
    if (!(slope != 0.0) || !std::isfinite(slope) || !crossDrift(a0, a1, b0, b1, drift)) return;
    const double margin = drift + 3.0;
    // After k steps the position is b0 + k * slope (within the drift), at
    // counter c0 + k - 1.
    const double c0 = truncPinned(static_cast<double>(a0) + 1.0);
    const double kAtLow = (crossFirst - margin - double(b0)) / slope;
    const double kAtHigh = (crossLimit + margin - double(b0)) / slope;
    const double from = c0 - 2.0 + std::floor(std::min(kAtLow, kAtHigh));
    const double to = c0 + std::ceil(std::max(kAtLow, kAtHigh));  // last counter to visit
    if (!(from > first) && !(to + 1.0 < limit)) return;
    if (from > first) first = from >= limit ? limit : static_cast<int32_t>(from);
    if (to + 1.0 < limit) limit = to + 1.0 <= first ? first : static_cast<int32_t>(to + 1.0);
}

// True when none of the cells across the stroke at position p can change:
// each lies outside the tile or is already white, and light never darkens,
// so a white pixel stays white whatever is added. Strokes of bright fans
// mostly run over pixels they have already whitened; such steps skip the
// fade and the blend. The cells looked at, trunc(p - 1) and the two after
// it, hold every cell coverCells lights.
inline bool stepChangesNothing(const RayTarget& context, double p, int32_t counter, bool byColumns) {
    const int32_t first = truncPinned(p - 1.0);
    // The counter lies in the tile (the walk visits no other), so when the
    // three cells do too, they are three pixels a fixed step apart: one
    // address and no bounds to test per cell, which most steps of a fan
    // (on white) come down to.
    const int32_t crossFirst = byColumns ? context.tileTop : context.tileLeft;
    const int32_t crossLimit = byColumns ? context.tileBottom : context.tileRight;
    if (first >= crossFirst && first < crossLimit - 2) {
        const uint8_t* bytes = byColumns ? tilePixel(context, counter, first) : tilePixel(context, first, counter);
        const ptrdiff_t step = byColumns ? context.outRowBytes : context.planes;
        for (int k = 0; k < 3; ++k, bytes += step) {
            if ((bytes[0] & bytes[1] & bytes[2]) != 255) return false;
        }
        return true;
    }
    for (int32_t cell = first; cell < first + 3; ++cell) {
        const int32_t column = byColumns ? counter : cell;
        const int32_t row = byColumns ? cell : counter;
        if (column < context.tileLeft || column >= context.tileRight) continue;
        if (row < context.tileTop || row >= context.tileBottom) continue;
        const uint8_t* bytes = tilePixel(context, column, row);
        if ((bytes[0] & bytes[1] & bytes[2]) != 255) return false;
    }
    return true;
}

}  // namespace

void drawRay(const RaySegment& given, RenderContext& target) {
    // A recording only records: the recorder replays the list afterwards.
    if (target.memos.strokeLog) {
        target.memos.strokeLog->add(target.memos.strokeLog->owner, given);
        return;
    }
    const SteppedSegment s = stepped(given);
    if (steppedMissesTile(s, target)) return;
    // Private copies of the segment and the tile: the byte stores of the
    // walk could alias the caller's records, which would make every pixel
    // read them again; locals stay in registers. The same arithmetic.
    const RaySegment segment = given;
    const RayTarget context = rayTarget(target);

    const float halfWidth = segment.width * 0.5f;

    // Fade length and centre, from the end points as given.
    const int32_t dxa = truncPinned(segment.x1 > segment.x0 ? double(segment.x1) - segment.x0
                                                            : double(segment.x0) - segment.x1);
    const int32_t dya = truncPinned(segment.y1 > segment.y0 ? double(segment.y1) - segment.y0
                                                            : double(segment.y0) - segment.y1);
    float fadeLength = static_cast<int16_t>(fastDistance(dya, dxa));
    if (fadeLength == 0.0f) fadeLength = 0.1f;
    int32_t cx;
    int32_t cy;
    if (segment.fadeMode == 2) {
        cx = truncPinned((double(segment.x0) + segment.x1) * 0.5);
        cy = truncPinned((double(segment.y0) + segment.y1) * 0.5);
        fadeLength *= 0.5f;
    } else {
        cx = truncPinned(segment.x0);
        cy = truncPinned(segment.y0);
    }

    const float x0 = s.x0, y0 = s.y0, x1 = s.x1, y1 = s.y1;

    if (s.byColumns) {
        const double divisor = double(x1) - x0;
        const double slope = divisor != 0.0 ? (double(y1) - y0) / divisor : 0.0;
        if (!std::isfinite(slope) || !std::isfinite(y0)) return;  // no finite row to light
        int32_t first = context.tileLeft, limit = context.tileRight;
        narrowToCrossRange(x0, x1, y0, y1, slope, context.tileTop, context.tileBottom, first, limit);
        if (first >= limit) return;  // no step comes near the tile: none to advance to
        walk(x0, x1, y0, slope, first, limit, [&](int32_t column, float y) {
            if (stepChangesNothing(context, y, column, true)) return;
            const int32_t dist = static_cast<int16_t>(fastDistance(cy - truncPinned(y), cx - column));
            const RayLight light = fadedLight(segment, fadeLength, dist);
            coverCells(y, halfWidth, [&](int32_t row, double coverage) {
                lightPixel(context, column, row, coverage, light);
            });
        });
    } else {
        const double divisor = double(y1) - y0;
        const double slope = divisor != 0.0 ? (double(x1) - x0) / divisor : 0.0;
        if (!std::isfinite(slope) || !std::isfinite(x0)) return;  // no finite column to light
        int32_t first = context.tileTop, limit = context.tileBottom;
        narrowToCrossRange(y0, y1, x0, x1, slope, context.tileLeft, context.tileRight, first, limit);
        if (first >= limit) return;
        walk(y0, y1, x0, slope, first, limit, [&](int32_t row, float x) {
            if (stepChangesNothing(context, x, row, false)) return;
            const int32_t dist = static_cast<int16_t>(fastDistance(cy - row, cx - truncPinned(x)));
            const RayLight light = fadedLight(segment, fadeLength, dist);
            coverCells(x, halfWidth, [&](int32_t column, double coverage) {
                lightPixel(context, column, row, coverage, light);
            });
        });
    }
}

RayReach rayReach(const RaySegment& segment) { return steppedReach(stepped(segment)); }
