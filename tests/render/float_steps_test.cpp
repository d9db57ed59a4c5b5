// Advancing a float sum many steps at once must give the same bits as
// taking every step.
#include "plugin/render/float_steps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

// The reference result: each pass rounds the sum back to float before the next step, and that
// accumulated rounding is what advance has to reproduce.
float naive(float p, double step, int64_t count) {
    for (int64_t i = 0; i < count; ++i) p = float_steps::stepOnce(p, step);
    return p;
}

// Comparing bit patterns is stricter than comparing floats, since 0.0f and -0.0f are equal as
// values but differ here.
uint32_t bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

}  // namespace

// The fixed seed repeats the same 3000 trials on every run. The special cases overwrite the random
// values, so where several apply the last one wins.
TEST(FloatSteps, SameBitsAsEveryStep) {
    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double magnitudes[] = {1e-6, 1e-3, 0.05, 0.3, 1.0, 7.0, 100.0, 3000.0, 40000.0};
    for (int trial = 0; trial < 3000; ++trial) {
        const double scale = magnitudes[trial % 9];
        float p = static_cast<float>((unit(random) * 2.0 - 1.0) * std::pow(10.0, unit(random) * 5.0 - 1.0));
        if (trial % 17 == 0) p = static_cast<float>(std::ldexp(1.0, trial % 20 - 5));  // on a binade edge
        if (trial % 23 == 0) p = 0.0f;
        double step = (unit(random) * 2.0 - 1.0) * scale;
        if (trial % 11 == 0) step = 1.0 / 3.0;
        if (trial % 13 == 0) step = std::ldexp(1.5, -(trial % 30));  // exact ties on some grids
        const int64_t count = 1 + static_cast<int64_t>(unit(random) * 60000.0);
        const float expected = naive(p, step, count);
        const float got = float_steps::advance(p, step, count);
        ASSERT_EQ(bits(got), bits(expected)) << "p " << p << ", step " << step << ", count " << count;
    }
}

TEST(FloatSteps, StepsThatNoLongerMoveStop) {
    // Floats near 1e8 lie 8 apart, so adding 0.25 rounds back to the same value however often it
    // is repeated.
    EXPECT_EQ(float_steps::advance(1e8f, 0.25, 1000000), 1e8f);
    EXPECT_EQ(float_steps::advance(5.0f, 0.0, 10), 5.0f);
    EXPECT_EQ(float_steps::advance(5.0f, 1.0, 0), 5.0f);
}

TEST(FloatSteps, BinadesAndPowersAreThoseOfTheLibrary) {
    for (int k = -160; k <= 130; ++k) ASSERT_EQ(float_steps::powerOfTwo(k), std::ldexp(1.0, k)) << k;
    const float values[] = {1e-45f, 1e-40f, 1.1754944e-38f, 1e-6f, 0.5f, 0.75f, 1.0f, 1.5f, 3.0f, 4000.0f, 3.4e38f};
    for (float v : values) {
        for (float f : {v, -v, std::nextafter(v, 0.0f), std::nextafter(v, 3.4028235e38f)}) {
            // The neighbour of 1e-45f towards zero is 0, which has no binade.
            if (f == 0.0f || !std::isfinite(f)) continue;
            int expected = 0;
            // frexp puts the mantissa in [0.5, 1), so 0.75 has exponent 0 and 1.0 has exponent 1.
            std::frexp(std::fabs(double(f)), &expected);
            EXPECT_EQ(float_steps::binadeOf(double(f)), expected) << f;
        }
    }
}
