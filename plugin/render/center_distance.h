// How far a point lies from the image centre, for the CircleSpread and
// Elliptical Caustic renderers.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "plugin/render/float_to_int.h"
#include "plugin/render/numeric.h"

namespace center_distance {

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
