// Conversions shared by the CircleSpread and Elliptical Caustic renderers:
// how far a point lies from the image centre, and float-to-integer casts
// that stay defined for any value a stored element can carry.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "numeric.h"

namespace centre_distance {

// trunc(value) for coordinates. Values beyond +-2^29 (and NaN, sent to the
// low end) are pinned there: they lie far outside any render area, and
// doubling one cannot overflow.
inline int32_t truncPinned(double value) {
    constexpr double kLimit = 536870912.0;
    if (value > -kLimit && value < kLimit) return static_cast<int32_t>(value);
    return value >= kLimit ? 536870912 : -536870912;
}

// trunc(value) as a signed 16-bit amplitude, width or blur radius. Inside
// the 16-bit range it is the plain truncation; beyond it the value
// saturates instead of wrapping, so a very bright element stays bright
// rather than turning dark, and a very large one keeps its widest blur.
// NaN gives 0.
inline int16_t truncTo16(double value) {
    if (!(value > -32769.0)) return value == value ? int16_t(-32768) : int16_t(0);
    if (!(value < 32768.0)) return 32767;
    return static_cast<int16_t>(value);
}

// fastDistance(2 trunc(dx), 2 trunc(dy)): twice the distance of the offset
// (dx, dy), in pixels. Wherever the doubled offsets and the result fit in
// 16 signed bits this is exactly that value. Past that range the offsets
// are halved until they fit and the result is scaled back, so a far point
// reads as far: kept to 16 bits, the distance would wrap around and a
// flare far off a large image would look as if it sat near its centre.
inline double doubledDistance(float dx, float dy) {
    int64_t a = 2 * int64_t(truncPinned(dx));
    int64_t b = 2 * int64_t(truncPinned(dy));
    double factor = 1.0;
    while (std::llabs(a) > 32767 || std::llabs(b) > 32767) {
        a /= 2;
        b /= 2;
        factor *= 2.0;
    }
    return fastDistance(static_cast<int32_t>(a), static_cast<int32_t>(b)) * factor;
}

}  // namespace centre_distance
