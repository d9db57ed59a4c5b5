// Small pure functions shared by the primitives and renderers: an integer
// distance approximation, stateless seeded noise and wave shapes.
#pragma once

#include <cstdint>

// 257 entries: round(16384 * sqrt(1 + (k / 256)^2)).
extern const uint16_t distanceTable[257];

// Integer approximation of sqrt(a^2 + b^2); only the low 16 bits of a and b
// count, as signed values.
int32_t fastDistance(int32_t a, int32_t b);
// Deterministic noise in (-1, 1] of a 32-bit integer.
double noise(int32_t n);
double absNoise(int32_t n);
double smoothNoise(float x);
double triangleWave(float x);
double tent(int16_t i, int16_t n);
int32_t copyBytes(const void* source, void* destination, int32_t length);
