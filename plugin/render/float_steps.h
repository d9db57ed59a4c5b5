// Repeating p = float(p + step) many times without doing every step, with
// exactly the same result. Strokes keep their running position as such a
// float sum, so the pixels depend on its every rounding; a stroke that
// starts far before the tile still has to arrive with the same bits.
//
// Within one binade of |p| the float grid has a fixed spacing u, and as long
// as step / u is not within a hair of a rounding tie, every step adds the
// same multiple of u: the sum is an exact arithmetic progression there and
// can be advanced in one multiplication. Near binade edges, ties and zero,
// it falls back to single steps.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace float_steps {

// One step, as the strokes take it: the double sum rounded to float.
inline float stepOnce(float p, double step) { return static_cast<float>(p + step); }

// 2^k, exactly, for the exponents of normal doubles (what ldexp(1.0, k)
// gives, without the library call a stroke would make in every tile).
inline double powerOfTwo(int k) {
    const uint64_t bits = static_cast<uint64_t>(k + 1023) << 52;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The e of frexp: |v| in [2^(e-1), 2^e), for a finite, non-zero v that is
// a float (so a normal double).
inline int binadeOf(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return static_cast<int>((bits >> 52) & 0x7ff) - 1022;
}

// How many of at most `most` steps from p stay exact as p + k * delta inside
// p's binade; 0 when that cannot be shown (then take a single step).
inline int64_t exactRun(float p, double step, int64_t most, double& delta) {
    if (!(std::isfinite(p) && std::isfinite(step)) || p == 0.0f) return 0;
    const int exponent = binadeOf(double(p));  // |p| in [2^(e-1), 2^e)
    if (exponent - 1 < -125) return 0;         // near the subnormals
    const double u = powerOfTwo(exponent - 24);
    const double q = step / u;
    if (!std::isfinite(q) || std::fabs(q) > 4194304.0) return 0;
    const double whole = std::floor(q);
    const double fraction = q - whole;
    if (std::fabs(fraction - 0.5) < 1.0 / 1048576.0) return 0;  // too close to a tie
    const double r = fraction < 0.5 ? whole : whole + 1.0;
    if (r == 0.0) return 0;
    delta = r * u;
    // Keep one grid step away from both binade edges, so each exact sum
    // rounds on this binade's grid.
    const double lowMagnitude = powerOfTwo(exponent - 1) + u;
    const double highMagnitude = powerOfTwo(exponent) - u;
    const double low = p > 0.0f ? lowMagnitude : -highMagnitude;
    const double high = p > 0.0f ? highMagnitude : -lowMagnitude;
    const double room = delta > 0.0 ? high - p : p - low;
    if (!(room > 0.0)) return 0;
    const double steps = std::floor(room / std::fabs(delta));
    return steps < double(most) ? static_cast<int64_t>(steps) : most;
}

// The result of `count` steps from p.
inline float advance(float p, double step, int64_t count) {
    while (count > 0) {
        double delta = 0.0;
        const int64_t run = count >= 4 ? exactRun(p, step, count, delta) : 0;
        if (run > 1) {
            p = static_cast<float>(double(p) + double(run) * delta);
            count -= run;
            continue;
        }
        const float next = stepOnce(p, step);
        if (next == p) return p;  // it will not move again
        p = next;
        --count;
    }
    return p;
}

}  // namespace float_steps
