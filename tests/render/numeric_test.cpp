/*
 * Checks the numeric helpers against fixed values and against formulas worked out in double
 * precision. The distance table is compared entry by entry, and the estimate built on the same
 * ratios is then held to examples and an error band. Noise is pinned to known values, which lets
 * the absolute and interpolated forms be compared with noise itself. The tests share no state and
 * can run in any order.
 */
#include "plugin/render/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

TEST(DistanceTable, EveryEntryMatchesItsFormula) {
    for (int k = 0; k <= 256; ++k) {
        const double exact = 16384.0 * std::sqrt(1.0 + (k / 256.0) * (k / 256.0));
        EXPECT_EQ(distanceTable[k], static_cast<uint16_t>(std::floor(exact + 0.5))) << "k " << k;
    }
    EXPECT_EQ(distanceTable[0], 16384);
    // Entry 2 is about 16384.49999 before rounding, so it just stays at 16384; entry 256 is 16384
    // times the square root of 2, about 23170.47.
    EXPECT_EQ(distanceTable[2], 16384);
    EXPECT_EQ(distanceTable[256], 23170);
}

TEST(FastDistance, Examples) {
    struct Case { int32_t a, b, expected; };
    // Results are whole numbers and may fall short: 5 and 12 give 12, not the true 13.
    const Case cases[] = {
        {3, 4, 5}, {100, 0, 100}, {100, 100, 141}, {5, 12, 12}, {300, 400, 500},
        {0, 0, 0}, {-3, 4, 5}, {4, -3, 5}, {0, -7, 7},
        {1000, 1000, 1000 * 23170 / 16384},
        // Only the low 16 bits count, as signed values.
        {65536 + 3, 4, 5}, {65535, 0, 1},
        // -32768 has magnitude 32768, not a negative one.
        {-32768, 0, 32768}, {-32768, 1, 32768},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fastDistance(c.a, c.b), c.expected) << c.a << ", " << c.b;
    }
}

TEST(FastDistance, StaysCloseToTheTrueDistance) {
    for (int a = -300; a <= 300; a += 7) {
        for (int b = -300; b <= 300; b += 11) {
            const double exact = std::sqrt(double(a) * a + double(b) * b);
            const int32_t d = fastDistance(a, b);
            // The estimate may be low by 0.5 percent plus one, but not high; 1e-9 only absorbs
            // rounding in the exact value.
            EXPECT_LE(d, exact + 1e-9);
            EXPECT_GE(d, exact * 0.995 - 1.0);
        }
    }
}

TEST(Noise, KnownValues) {
    EXPECT_NEAR(noise(0), -0.28179098, 1e-8);
    EXPECT_NEAR(noise(1), -0.22637305, 1e-8);
    EXPECT_NEAR(noise(2), 0.29363288, 1e-8);
    EXPECT_NEAR(noise(-1), 0.90012628, 1e-8);
    EXPECT_NEAR(noise(1000), 0.95610580, 1e-8);
    EXPECT_EQ(absNoise(0), -noise(0));
    EXPECT_EQ(absNoise(-1), noise(-1));
}

TEST(Noise, StaysInRangeAndRepeats) {
    // The 64-bit counter can step past INT32_MAX and end the loop, where a 32-bit one would
    // overflow.
    for (int64_t n = INT32_MIN; n <= INT32_MAX; n += 104729 * 37) {
        const double v = noise(static_cast<int32_t>(n));
        EXPECT_GT(v, -1.0);
        EXPECT_LE(v, 1.0);
        EXPECT_EQ(v, noise(static_cast<int32_t>(n)));
        EXPECT_EQ(absNoise(static_cast<int32_t>(n)), std::fabs(v));
    }
}

TEST(SmoothNoise, InterpolatesBetweenWholeNumbers) {
    // At a whole number the result equals the sample rounded to float, hence the double cast.
    EXPECT_EQ(smoothNoise(5.0f), static_cast<double>(static_cast<float>(noise(5))));
    EXPECT_NEAR(smoothNoise(5.5f), (noise(5) + noise(6)) * 0.5, 1e-7);
    EXPECT_NEAR(smoothNoise(5.25f), noise(5) + (noise(6) - noise(5)) * 0.25, 1e-7);
    // Between -1 and 0 both samples are noise(0).
    EXPECT_NEAR(smoothNoise(-0.5f), noise(0), 1e-7);
}

TEST(TriangleWave, Values) {
    EXPECT_EQ(triangleWave(0.5f), 1.0);
    EXPECT_EQ(triangleWave(0.25f), 0.5);
    EXPECT_EQ(triangleWave(3.0f), 0.0);
    EXPECT_EQ(triangleWave(2.75f), 0.5);
    // The sign is kept below zero: -0.25 gives -0.5, not the 0.5 of a wave repeating from 0.75.
    EXPECT_EQ(triangleWave(-0.25f), -0.5);
}

TEST(Tent, Values) {
    EXPECT_EQ(tent(0, 10), 0.0);
    EXPECT_EQ(tent(5, 10), 1.0);
    EXPECT_NEAR(tent(3, 10), 0.6, 1e-12);
    EXPECT_NEAR(tent(7, 10), 0.6, 1e-12);
    EXPECT_EQ(tent(0, 1), 0.0);
    // Past the end the falling side would reach 2 * (10 - 12) / 10 = -0.4, but the result stays 0.
    EXPECT_EQ(tent(12, 10), 0.0);
    EXPECT_EQ(tent(0, 0), 0.0);
    EXPECT_EQ(tent(3, 0), 0.0);
}

TEST(CopyBytes, CopiesFrontToBackAndReturnsTheLength) {
    uint8_t source[5] = {1, 2, 3, 4, 5};
    uint8_t destination[5] = {};
    EXPECT_EQ(copyBytes(source, destination, 5), 5);
    EXPECT_EQ(std::memcmp(source, destination, 5), 0);
    // Overlapping forwards: front-to-back copying repeats the first byte.
    uint8_t overlap[5] = {9, 1, 2, 3, 4};
    copyBytes(overlap, overlap + 1, 4);
    for (uint8_t b : overlap) EXPECT_EQ(b, 9);
    EXPECT_EQ(copyBytes(source, destination, 0), 0);
}
