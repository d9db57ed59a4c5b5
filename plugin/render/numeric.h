// Small pure functions shared by the primitives and renderers: an integer
// distance approximation, stateless seeded noise and wave shapes.
#pragma once

#include <cstdint>

// 257 entries: round(16384 * sqrt(1 + (k / 256)^2)).
extern const uint16_t distanceTable[257];

// Integer approximation of sqrt(a^2 + b^2); only the low 16 bits of a and b
// count, as signed values. Inline: the stamps call it for every pixel.
inline int32_t fastDistance(int32_t a, int32_t b) {
    // Magnitudes of the low 16 bits as signed values. They are kept in 32
    // bits so that -32768 becomes 32768 rather than staying negative and
    // sending the table index below zero.
    int32_t x = static_cast<int16_t>(a);
    int32_t y = static_cast<int16_t>(b);
    if (x < 0) x = -x;
    if (y < 0) y = -y;
    const int32_t big = x > y ? x : y;
    const int32_t small = x > y ? y : x;
    if (big == 0) return 0;
    const int32_t k = (small * 256) / big;
    return (big * static_cast<int32_t>(distanceTable[k])) >> 14;
}
// Deterministic noise in (-1, 1] of a 32-bit integer.
double noise(int32_t n);
double absNoise(int32_t n);
double smoothNoise(float x);
double triangleWave(float x);
double tent(int16_t i, int16_t n);
int32_t copyBytes(const void* source, void* destination, int32_t length);
