// The engine's sine, cosine and arc tangent bits over a few thousand
// arguments: small, renderer-sized (thousands of radians), near multiples
// of pi/2, huge, and atan2 in every quadrant.
#include "plugin/render/angle_factors.h"
#include "plugin/render/engine_trig.h"
#include "tests/cross/cross_case.h"

namespace {

// Arguments from integer arithmetic only, so every build starts from the
// same bits.
double argumentFrom(uint64_t& state, double range) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const double unit = static_cast<double>(state >> 11) / 9007199254740992.0;
    return (unit * 2.0 - 1.0) * range;
}

}  // namespace

CROSS_CASE(trig_sin_cos) {
    CrossBytes bytes;
    uint64_t state = 20240601;
    const double ranges[] = {1.0, 10.0, 100.0, 1000.0, 10000.0, 1e6, 1e12, 1e300};
    for (double range : ranges) {
        for (int i = 0; i < 400; ++i) {
            const double x = argumentFrom(state, range);
            appendBytes(bytes, engineSin(x));
            appendBytes(bytes, engineCos(x));
        }
    }
    for (int k = -500; k <= 500; ++k) {
        const double x = k * 1.5707963267948966;
        appendBytes(bytes, engineSin(x));
        appendBytes(bytes, engineCos(x));
    }
    for (int degrees = -3600; degrees <= 3600; degrees += 7) {
        const double x = degrees * kCornerDegreesToRadians;
        appendBytes(bytes, engineSin(x));
        appendBytes(bytes, engineCos(x));
    }
    return bytes;
}

CROSS_CASE(trig_atan2) {
    CrossBytes bytes;
    uint64_t state = 777;
    for (int i = 0; i < 3000; ++i) {
        const double y = argumentFrom(state, i % 5 == 0 ? 0.001 : 500.0);
        const double x = argumentFrom(state, i % 7 == 0 ? 0.001 : 500.0);
        appendBytes(bytes, engineAtan2(y, x));
    }
    const double specials[] = {0.0, -0.0, 1.0, -1.0, 0.5, 2.4375, 1e-300, 1e300};
    for (double y : specials) {
        for (double x : specials) appendBytes(bytes, engineAtan2(y, x));
    }
    return bytes;
}
