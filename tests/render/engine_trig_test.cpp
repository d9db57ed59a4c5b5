/*
 * Measures engineSin, engineCos and engineAtan2 against the C library and against fixed true
 * values, counting the error in units in the last place. The sampling helpers build a repeatable
 * set of arguments, from subnormals to the largest double, and ulpDistance turns each pair of
 * results into an error count. That count treats 0.0 and -0.0 as the same value, so the tests
 * check signs of zero separately with signbit. Results at infinity and NaN arguments to sine and
 * cosine are checked with isnan, since NaN compares unequal even to itself.
 */
#include "plugin/render/angle_factors.h"
#include "plugin/render/engine_trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Distance in units in the last place, through the ordered bit patterns.
int64_t ulpDistance(double a, double b) {
    // Equal values leave here at once, which includes 0.0 against -0.0 and an infinity against
    // itself.
    if (a == b) return 0;
    int64_t ia;
    int64_t ib;
    std::memcpy(&ia, &a, sizeof ia);
    std::memcpy(&ib, &b, sizeof ib);
    // A negative double read as a signed integer is the minimum plus its magnitude bits, so this
    // subtraction gives minus the magnitude. Then -0.0 maps to 0 and the smallest negative
    // subnormal to -1, which makes the integers rise in the same order as the doubles across zero.
    if (ia < 0) ia = std::numeric_limits<int64_t>::min() - ia;
    if (ib < 0) ib = std::numeric_limits<int64_t>::min() - ib;
    return ia > ib ? ia - ib : ib - ia;
}

// Deterministic pseudo-random doubles in [-range, range].
std::vector<double> sampleArguments(double range, int count, uint32_t seed) {
    std::vector<double> values;
    uint64_t state = seed;
    for (int i = 0; i < count; ++i) {
        // Unsigned arithmetic wraps modulo 2^64, so the same seed gives the same sequence on every
        // platform.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The shift keeps the top 53 bits, which a double holds exactly, and the divisor is 2^53,
        // so unit lies in [0, 1). A unit of 0 gives -range, 0.5 gives 0, and +range itself is not
        // reached before rounding.
        const double unit = static_cast<double>(state >> 11) / 9007199254740992.0;
        values.push_back((unit * 2.0 - 1.0) * range);
    }
    return values;
}

std::vector<double> trigArguments() {
    std::vector<double> values;
    for (double range : {1.0, 10.0, 100.0, 10000.0, 1.6e6, 1e7, 1e15, 1e100, 1e300}) {
        // The seed is the range itself where it fits in 32 bits (a wider
        // one would not convert), else its power of ten.
        const auto seed = static_cast<uint32_t>(range < 4e9 ? range : std::log10(range));
        const auto sample = sampleArguments(range, 20000, seed);
        values.insert(values.end(), sample.begin(), sample.end());
    }
    // Multiples of pi/2 and their neighbours, where the result is near 0 or 1.
    for (int k = -4000; k <= 4000; ++k) {
        // M_PI / 2 is itself rounded, so x lies close to the true multiple, not on it. The largest
        // |x| is about 6283, well inside the 1e9 targets below, so the two nextafter calls step
        // one double up and one down for every k.
        const double x = k * (M_PI / 2);
        values.push_back(x);
        values.push_back(std::nextafter(x, 1e9));
        values.push_back(std::nextafter(x, -1e9));
    }
    // Small and tiny arguments, angles in whole degrees, huge finite values.
    for (double x = 1e-300; x < 1.0; x *= 3.7) {
        values.push_back(x);
        values.push_back(-x);
    }
    for (int degrees = -7200; degrees <= 7200; ++degrees) values.push_back(degrees * kCornerDegreesToRadians);
    values.push_back(std::numeric_limits<double>::max());
    values.push_back(-std::numeric_limits<double>::max());
    values.push_back(std::numeric_limits<double>::denorm_min());
    return values;
}

}  // namespace

TEST(EngineTrig, SinAndCosAreWithinTwoUlpOfTheLibrary) {
    int64_t worstSin = 0;
    int64_t worstCos = 0;
    for (double x : trigArguments()) {
        const int64_t ds = ulpDistance(engineSin(x), std::sin(x));
        const int64_t dc = ulpDistance(engineCos(x), std::cos(x));
        ASSERT_LE(ds, 2) << "sin " << std::hexfloat << x;
        ASSERT_LE(dc, 2) << "cos " << std::hexfloat << x;
        // The ASSERTs above end the test at the first error beyond 2, so the recorded worst values
        // show how much of that limit is used when it passes.
        worstSin = std::max(worstSin, ds);
        worstCos = std::max(worstCos, dc);
    }
    RecordProperty("worstSinUlp", static_cast<int>(worstSin));
    RecordProperty("worstCosUlp", static_cast<int>(worstCos));
}

// Arguments very close to multiples of pi/2, with their true sine and cosine
// rounded to double (from a 3000-bit computation). The C library misses
// some of these by several ulp, so they are checked against the truth.
TEST(EngineTrig, HardReductionsMatchTheTrueValue) {
    struct Case { double x, sin, cos; };
    // The last case is M_PI times 2^18. M_PI falls short of pi by about 1.22e-16, so this angle
    // falls short of a whole number of turns by 2^18 times that, about 3.2e-11, which is the size
    // of its negative sine.
    const Case cases[] = {
        {0x1.6ac5b262ca1ffp+849, 0x1.0000000000000p+0, -0x1.14ae72e6ba22fp-61},
        {0x1.2b17b56a677bap+551, -0x1.86f58124f1bc2p-1, 0x1.4a9918a31d93fp-1},
        {0x1.0f0cf064dd592p+73, -0x1.b453ab76bf397p-1, 0x1.0be2cef01c8f4p-1},
        {0x1.88b2f704a940ap+10, 0x1.2c3beb21e1e21p-44, 0x1.0000000000000p+0},
        {0x1.921fb54442d18p+19, -0x1.1a62633145c07p-35, 0x1.0000000000000p+0},
    };
    for (const Case& c : cases) {
        EXPECT_LE(ulpDistance(engineSin(c.x), c.sin), 1) << std::hexfloat << c.x;
        EXPECT_LE(ulpDistance(engineCos(c.x), c.cos), 1) << std::hexfloat << c.x;
        // Sine is odd and cosine even, so the negated argument needs no table entries of its own.
        EXPECT_LE(ulpDistance(engineSin(-c.x), -c.sin), 1) << std::hexfloat << c.x;
        EXPECT_LE(ulpDistance(engineCos(-c.x), c.cos), 1) << std::hexfloat << c.x;
    }
}

TEST(EngineTrig, SpecialPoints) {
    EXPECT_EQ(engineSin(0.0), 0.0);
    // EXPECT_EQ would accept 0.0 for -0.0, so the sign bit is read directly.
    EXPECT_TRUE(std::signbit(engineSin(-0.0)));
    EXPECT_EQ(engineCos(0.0), 1.0);
    EXPECT_EQ(engineCos(-0.0), 1.0);
    EXPECT_EQ(engineSin(M_PI / 2), 1.0);
    EXPECT_EQ(engineSin(-M_PI / 2), -1.0);
    EXPECT_EQ(engineCos(M_PI), -1.0);
    EXPECT_EQ(engineSin(M_PI), std::sin(M_PI));  // 1.2246467991473532e-16
    EXPECT_EQ(engineCos(M_PI / 2), std::cos(M_PI / 2));
    EXPECT_TRUE(std::isnan(engineSin(INFINITY)));
    EXPECT_TRUE(std::isnan(engineCos(-INFINITY)));
    EXPECT_TRUE(std::isnan(engineSin(NAN)));
}

TEST(EngineTrig, Atan2IsWithinTwoUlpOfTheLibrary) {
    const auto ys = sampleArguments(1000.0, 300, 7);
    const auto xs = sampleArguments(1000.0, 300, 11);
    std::vector<double> extra = {0.0, -0.0, 1.0, -1.0, 1e-310, -1e-310, 1e300, -1e300, 1e-20, -1e-20,
                                 0.5, 0.4375, 0.6875, 1.1875, 2.4375, 1e20, -1e20, INFINITY, -INFINITY};
    // 300 + 300 + 19 values make 619, and each serves as both y and x: 383161 pairs. The extras
    // bring in quotients that overflow (1e300 / 1e-310) or vanish (1e-310 / 1e300), zeros of both
    // signs and infinities.
    std::vector<double> all = ys;
    all.insert(all.end(), xs.begin(), xs.end());
    all.insert(all.end(), extra.begin(), extra.end());
    for (double y : all) {
        for (double x : all) {
            const double expected = std::atan2(y, x);
            const double actual = engineAtan2(y, x);
            ASSERT_LE(ulpDistance(actual, expected), 2) << "atan2(" << y << ", " << x << ")";
            // ulpDistance gives 0 for zeros of opposite sign, so a wrong sign would pass the check
            // above.
            if (expected == 0.0) {
                ASSERT_EQ(std::signbit(actual), std::signbit(expected)) << "atan2(" << y << ", " << x << ")";
            }
        }
    }
    // The unit circle, all quadrants, with the ratios the polynomial ranges meet.
    for (int i = -20000; i <= 20000; ++i) {
        // The angle runs from -3.14 to 3.14, just short of pi at both ends. Scaling y by 3.5 below
        // gives each angle a second, steeper ratio.
        const double angle = i * 0.000157;
        const double y = std::sin(angle);
        const double x = std::cos(angle);
        ASSERT_LE(ulpDistance(engineAtan2(y, x), std::atan2(y, x)), 2) << angle;
        ASSERT_LE(ulpDistance(engineAtan2(y * 3.5, x), std::atan2(y * 3.5, x)), 2) << angle;
    }
}

// Exact equality is asked for here, not a distance. The sign of a zero y picks the side of the
// negative x axis: 0.0 gives M_PI and -0.0 gives -M_PI, and a negative zero x counts as lying on
// that axis too.
TEST(EngineTrig, Atan2Quadrants) {
    EXPECT_EQ(engineAtan2(0.0, 1.0), 0.0);
    EXPECT_EQ(engineAtan2(0.0, -1.0), M_PI);
    EXPECT_EQ(engineAtan2(-0.0, -1.0), -M_PI);
    EXPECT_TRUE(std::signbit(engineAtan2(-0.0, 1.0)));
    EXPECT_EQ(engineAtan2(0.0, -0.0), M_PI);
    EXPECT_EQ(engineAtan2(1.0, 0.0), M_PI / 2);
    EXPECT_EQ(engineAtan2(-1.0, -0.0), -M_PI / 2);
    EXPECT_EQ(engineAtan2(1.0, 1.0), M_PI / 4);
    EXPECT_EQ(engineAtan2(1.0, -1.0), 3 * M_PI / 4);
    EXPECT_EQ(engineAtan2(-1.0, -1.0), -3 * M_PI / 4);
    EXPECT_EQ(engineAtan2(-1.0, 1.0), -M_PI / 4);
    EXPECT_TRUE(std::isnan(engineAtan2(NAN, 1.0)));
    EXPECT_TRUE(std::isnan(engineAtan2(1.0, NAN)));
}
