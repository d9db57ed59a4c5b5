// Integer distance, stateless noise and wave shapes for the render engine.
#include "plugin/render/float_to_int.h"
#include "plugin/render/numeric.h"

#include <cmath>

// round(16384 * sqrt(1 + (k / 256)^2)) for k = 0..256; the numeric test
// recomputes every entry from the formula.
const uint16_t distanceTable[257] = {
    16384, 16384, 16384, 16385, 16386, 16387, 16388, 16390, 16392, 16394,
    16396, 16399, 16402, 16405, 16408, 16412, 16416, 16420, 16424, 16429,
    16434, 16439, 16444, 16450, 16456, 16462, 16468, 16475, 16482, 16489,
    16496, 16504, 16512, 16520, 16528, 16536, 16545, 16554, 16564, 16573,
    16583, 16593, 16603, 16614, 16624, 16635, 16646, 16658, 16670, 16681,
    16694, 16706, 16719, 16731, 16745, 16758, 16771, 16785, 16799, 16813,
    16828, 16843, 16858, 16873, 16888, 16904, 16920, 16936, 16952, 16969,
    16985, 17002, 17020, 17037, 17055, 17073, 17091, 17109, 17128, 17146,
    17165, 17185, 17204, 17224, 17243, 17264, 17284, 17304, 17325, 17346,
    17367, 17388, 17410, 17432, 17454, 17476, 17498, 17521, 17543, 17566,
    17590, 17613, 17637, 17660, 17684, 17709, 17733, 17758, 17782, 17807,
    17832, 17858, 17883, 17909, 17935, 17961, 17988, 18014, 18041, 18068,
    18095, 18122, 18149, 18177, 18205, 18233, 18261, 18289, 18318, 18347,
    18375, 18405, 18434, 18463, 18493, 18523, 18552, 18583, 18613, 18643,
    18674, 18705, 18736, 18767, 18798, 18830, 18861, 18893, 18925, 18957,
    18989, 19022, 19054, 19087, 19120, 19153, 19186, 19220, 19253, 19287,
    19321, 19355, 19389, 19423, 19458, 19492, 19527, 19562, 19597, 19632,
    19667, 19703, 19739, 19774, 19810, 19846, 19882, 19919, 19955, 19992,
    20029, 20066, 20103, 20140, 20177, 20214, 20252, 20290, 20327, 20365,
    20403, 20442, 20480, 20518, 20557, 20596, 20635, 20674, 20713, 20752,
    20791, 20831, 20870, 20910, 20950, 20990, 21030, 21070, 21110, 21151,
    21191, 21232, 21273, 21314, 21355, 21396, 21437, 21478, 21520, 21561,
    21603, 21645, 21686, 21728, 21771, 21813, 21855, 21897, 21940, 21983,
    22025, 22068, 22111, 22154, 22197, 22240, 22284, 22327, 22371, 22414,
    22458, 22502, 22546, 22590, 22634, 22678, 22722, 22767, 22811, 22856,
    22901, 22945, 22990, 23035, 23080, 23125, 23170,
};

// A small integer hash with no stored state, so equal inputs give equal results in every tile and
// on every run; n = 0 gives about -0.2818. Changing any constant changes the shape and colours of
// seeded elements.
double noise(int32_t n) {
    // Wrap-around arithmetic in unsigned 32 bits.
    uint32_t u = static_cast<uint32_t>(n);
    u ^= u << 13;
    uint32_t h = u * (u * u * 15731u + 789221u) - 771171059u;
    // Clearing the top bit leaves 0 to 2^31 - 1, which the division by 2^30 maps to 0 up to just
    // below 2.
    h &= 0x7fffffffu;
    return 1.0 - static_cast<double>(h) * (1.0 / 1073741824.0);
}

// Folds the noise into 0 to 1, so callers can use it as a fraction or a length factor.
double absNoise(int32_t n) {
    return std::fabs(noise(n));
}

// Blends linearly between the noise of neighbouring integers: x = 2.25 gives noise(2) plus a
// quarter of the step to noise(3).
double smoothNoise(float x) {
    const int32_t n = truncToInt32(x);
    // The 1 is added in double because a float of 2^24 or more can lose it, making both neighbours
    // the same.
    const int32_t m = truncToInt32(static_cast<double>(x) + 1.0);
    const float a = static_cast<float>(noise(n));
    return a + (noise(m) - a) * (static_cast<double>(x) - n);
}

// For x from 0 up, repeats with period 1: 0 at whole numbers, 1 halfway between, and 0.5 at x =
// 0.25.
double triangleWave(float x) {
    const double t = static_cast<double>(x) - std::trunc(static_cast<double>(x)) - 0.5;
    return (0.5 - std::fabs(t)) * 2.0;
}

// Rises from 0 at i = 0 to 1 at i = n / 2 and falls back to 0 at i = n; i = 2, n = 8 gives 0.5.
double tent(int16_t i, int16_t n) {
    // n = 0 would divide zero by zero; its result is 0.
    if (n == 0) return 0.0;
    // Halving in double keeps odd n symmetric: with n = 5, both i = 2 and i = 3 give 0.8.
    const double h = n * 0.5;
    const double v = 1.0 - std::fabs((h - i) / h);
    if (v > 1.0) return 1.0;
    // An i outside 0 to n ends here: i = 10, n = 8 gives -0.5, returned as 0.
    if (!(v >= 0.0)) return 0.0;
    return v;
}

int32_t copyBytes(const void* source, void* destination, int32_t length) {
    const uint8_t* from = static_cast<const uint8_t*>(source);
    uint8_t* to = static_cast<uint8_t*>(destination);
    // Copies upwards, so overlapping ranges survive only if the destination starts at or below the
    // source. A length of 0 or less copies nothing, yet is still returned unchanged.
    for (int32_t i = 0; i < length; ++i) to[i] = from[i];
    return length;
}
