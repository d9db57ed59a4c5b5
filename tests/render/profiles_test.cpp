#include "plugin/render/profiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "tests/support/render_area.h"

namespace {

using test_support::RenderArea;

// A context whose profile arrays hold 60 * 20 - 10 = 1190 usable entries.
class ProfileTest : public testing::Test {
protected:
    RenderArea area{20, 4, 3};
    RenderContext& context = area.context();
    int32_t length() const { return context.scratch.scratchLength; }

    // Sets every entry of the three arrays, including the spare tail.
    void fill(uint8_t value) {
        for (uint8_t* array : arrays()) std::memset(array, value, static_cast<size_t>(length() + 10));
    }
    std::vector<uint8_t*> arrays() {
        return {context.scratch.profileR, context.scratch.profileG, context.scratch.profileB};
    }
    std::vector<int> red(int from, int to) {
        std::vector<int> values;
        for (int i = from; i < to; ++i) values.push_back(context.scratch.profileR[i]);
        return values;
    }
    bool allEqual(uint8_t* array, int from, int to, uint8_t value) {
        for (int i = from; i < to; ++i) {
            if (array[i] != value) return false;
        }
        return true;
    }
};

TEST(LogTable, MatchesItsFormulaAndDecreases) {
    EXPECT_EQ(logTable[0], 65535);
    EXPECT_EQ(logTable[1], 60495);
    EXPECT_EQ(logTable[2], 55454);
    EXPECT_EQ(logTable[2048], 5041);
    EXPECT_EQ(logTable[4095], 2);
    EXPECT_EQ(logTable[4096], 0);
    for (int k = 1; k <= 4096; ++k) {
        const long double exact = 65536.0L * (12.0L - std::log2(static_cast<long double>(k))) / 13.0L;
        ASSERT_EQ(logTable[k], static_cast<uint16_t>(std::lround(exact))) << "entry " << k;
        ASSERT_LT(logTable[k], logTable[k - 1]) << "entry " << k;
    }
}

TEST(PowerCurve, RaisesToTheRatioOfItsExponents) {
    EXPECT_EQ(powerCurve(2048, 195, 90), 912);
    EXPECT_EQ(powerCurve(0, 195, 90), 0);
    EXPECT_EQ(powerCurve(4096, 195, 90), 4096);
    for (int x = 0; x <= 4096; ++x) {
        ASSERT_EQ(powerCurve(x, 90, 90), x) << x;
        ASSERT_EQ(powerCurve(x, 300, 300), x) << x;
    }
    // Exponent 2 and 1/2 at a quarter and a half.
    EXPECT_NEAR(powerCurve(2048, 180, 90), 1024, 2);
    EXPECT_NEAR(powerCurve(1024, 45, 90), 2048, 2);
}

TEST(GammaByte, MapsBytesThroughThePowerCurve) {
    const int inputs[] = {0, 1, 16, 64, 128, 192, 255};
    struct Case {
        int16_t gamma;
        int expected[7];
    };
    const Case cases[] = {
        {150, {0, 16, 64, 128, 181, 221, 255}},
        {600, {0, 0, 1, 16, 64, 145, 255}},
        {0, {0, 255, 255, 255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(gammaByte(inputs[i], c.gamma, 300), c.expected[i]) << "gamma " << c.gamma << ", byte " << inputs[i];
        }
    }
    for (int v = 0; v < 256; ++v) ASSERT_EQ(gammaByte(v, 300, 300), v);
}

TEST_F(ProfileTest, GammaReshapesEveryUsableEntry) {
    for (uint8_t* array : arrays()) {
        for (int i = 0; i < length() + 10; ++i) array[i] = static_cast<uint8_t>(i * 7);
    }
    applyProfileGamma(context, 600, 300);
    for (uint8_t* array : arrays()) {
        for (int i = 0; i < length(); ++i) ASSERT_EQ(array[i], gammaByte(static_cast<uint8_t>(i * 7), 600, 300)) << i;
        for (int i = length(); i < length() + 10; ++i) ASSERT_EQ(array[i], static_cast<uint8_t>(i * 7)) << i;
    }
}

TEST_F(ProfileTest, FalloffHasAMinimumRadiusAndClearsTheRest) {
    fill(99);
    falloffProfile(context, 0.5f, 255, 400, 0, kProfileReplace);
    // Radius 2: N = 8 entries of A * (1 - (i + 1) / 8)^2.
    EXPECT_EQ(red(0, 9), (std::vector<int>{195, 143, 99, 63, 35, 15, 3, 0, 0}));
    EXPECT_EQ(context.scratch.profileG[0], 255);  // 400 * 0.766 clamps
    EXPECT_EQ(context.scratch.profileG[3], 100);
    EXPECT_TRUE(allEqual(context.scratch.profileB, 0, length(), 0));
    for (uint8_t* array : arrays()) {
        EXPECT_TRUE(allEqual(array, 8, length(), 0));
        EXPECT_TRUE(allEqual(array, length(), length() + 10, 99));
    }
}

TEST_F(ProfileTest, FalloffScreensInFloatingPointTheOthersThroughTheTable) {
    // Light 100 over 100: 160 in the falloff's float form, 161 from the table.
    fill(100);
    falloffProfile(context, 2.0f, 400, 400, 400, kProfileScreen);  // entry 3 gets 400 / 4
    EXPECT_EQ(context.scratch.profileR[3], 160);
    EXPECT_EQ(context.scratch.profileR[8], 100);  // beyond the shape: untouched

    fill(100);
    hardDiscProfile(context, 4.0f, 101, 101, 101, kProfileScreen);  // flat part 101 * 255 / 256 = 100
    EXPECT_EQ(context.scratch.profileR[0], 161);
    EXPECT_EQ(context.scratch.profileR[16], 100);
}

TEST_F(ProfileTest, RingIsATriangleInsideItsRadius) {
    fill(99);
    ringProfile(context, 1.0f, 256, 512, 0, kProfileReplace, 0);  // radius 4 and width 4
    // 16 entries, peak at 12, step 64.
    EXPECT_EQ(red(7, 17), (std::vector<int>{0, 0, 63, 127, 191, 255, 191, 127, 63, 0}));
    EXPECT_TRUE(allEqual(context.scratch.profileR, 0, 8, 0));
    EXPECT_EQ(context.scratch.profileG[12], 255);
    EXPECT_EQ(context.scratch.profileG[10], 254);  // 512 * 127 / 256
    EXPECT_TRUE(allEqual(context.scratch.profileR, 16, length(), 0));

    // A radius past the profile ends at scratchLength, which it never writes.
    fill(99);
    ringProfile(context, 1000.0f, 256, 256, 256, kProfileReplace, 10);
    EXPECT_EQ(context.scratch.profileR[length() - 10], 255);
    EXPECT_EQ(context.scratch.profileR[length() - 1], 24);  // 255 - 9 * float(25.6)
    EXPECT_EQ(context.scratch.profileR[length()], 99);
}

TEST_F(ProfileTest, SoftDiscIsFlatUpToItsEdge) {
    fill(99);
    softDiscProfile(context, 1.0f, 256, 256, 256, kProfileReplace, 4);  // radius 2: 8 entries
    EXPECT_EQ(red(0, 9), (std::vector<int>{255, 255, 255, 255, 255, 191, 127, 63, 0}));

    // Screen mode combines through the table and leaves the rest alone.
    fill(100);
    softDiscProfile(context, 1.0f, 101, 101, 101, kProfileScreen, 4);
    EXPECT_EQ(context.scratch.profileR[0], 161);
    EXPECT_TRUE(allEqual(context.scratch.profileR, 8, length() + 10, 100));
}

TEST_F(ProfileTest, HardDiscEndsInEightSteps) {
    fill(99);
    hardDiscProfile(context, 0.0f, 256, 256, 256, kProfileReplace);  // radius 2
    EXPECT_EQ(red(0, 9), (std::vector<int>{255, 223, 191, 159, 127, 95, 63, 31, 0}));
    hardDiscProfile(context, 10.0f, 256, -5, 256, kProfileReplace);
    EXPECT_TRUE(allEqual(context.scratch.profileR, 0, 33, 255));
    EXPECT_EQ(red(32, 41), (std::vector<int>{255, 223, 191, 159, 127, 95, 63, 31, 0}));
    EXPECT_TRUE(allEqual(context.scratch.profileG, 0, length(), 0));
}

TEST_F(ProfileTest, CausticRisesToItsRimAndKeepsTheHardEdge) {
    fill(99);
    causticProfile(context, 10.0f, 255, 0, -40);  // N = 32, hard disc to 40
    EXPECT_EQ(context.scratch.profileR[0], 0);  // 255 / 32 / 32 is above 0, so it truncates to 0, not 1
    EXPECT_EQ(context.scratch.profileR[15], 63);
    EXPECT_EQ(context.scratch.profileR[31], 255);
    EXPECT_EQ(red(32, 41), (std::vector<int>{254, 222, 190, 158, 126, 94, 62, 30, 0}));
    // Channels without light keep 1 in the body, and the hard disc's 0 edge.
    for (uint8_t* array : {context.scratch.profileG, context.scratch.profileB}) {
        EXPECT_TRUE(allEqual(array, 0, 32, 1));
        EXPECT_TRUE(allEqual(array, 32, length(), 0));
    }
}

TEST_F(ProfileTest, SegmentedDiscEdgesAndPlateau) {
    // No hole and no inside ramp: full level at the centre, then a
    // straight falling edge of 4 entries.
    fill(99);
    segmentedDiscProfile(context, 0.0f, 2.0f, 1.0f, 0.0f, 200, 300, -1, kProfileReplace, 90, 90);
    EXPECT_EQ(red(0, 13), (std::vector<int>{200, 200, 200, 200, 200, 200, 200, 200, 200, 150, 100, 50, 0}));
    EXPECT_EQ(context.scratch.profileG[0], 255);
    EXPECT_EQ(context.scratch.profileG[9], 225);  // trunc(300 * 0.75)
    EXPECT_TRUE(allEqual(context.scratch.profileB, 0, length(), 0));
    EXPECT_TRUE(allEqual(context.scratch.profileR, 12, length(), 0));
    EXPECT_EQ(context.scratch.profileR[length()], 99);

    // A 1-pixel hole forces a 4-entry rising edge.
    segmentedDiscProfile(context, 0.0f, 1.0f, 1.0f, 1.0f, 200, 200, 200, kProfileReplace, 90, 90);
    EXPECT_EQ(red(0, 17), (std::vector<int>{0, 0, 0, 0, 0, 50, 100, 150, 200, 200, 200, 200, 200, 150, 100, 50, 0}));

    // A larger numerator bends the edges below the straight line.
    segmentedDiscProfile(context, 2.0f, 0.0f, 2.0f, 0.0f, 255, 255, 255, kProfileReplace, 195, 90);
    EXPECT_EQ(context.scratch.profileR[4], 255 * powerCurve(2048, 195, 90) / 4096);
    EXPECT_EQ(context.scratch.profileR[8], 255);
    EXPECT_EQ(context.scratch.profileR[12], 255 * powerCurve(2048, 195, 90) / 4096);

    // Screen mode goes through the table and clears nothing.
    fill(100);
    segmentedDiscProfile(context, 0.0f, 1.0f, 1.0f, 0.0f, 100, 100, 100, kProfileScreen, 90, 90);
    EXPECT_EQ(context.scratch.profileR[0], 161);
    EXPECT_TRUE(allEqual(context.scratch.profileR, 8, length() + 10, 100));

    // A shape reaching past the profile stops at scratchLength.
    fill(99);
    segmentedDiscProfile(context, 0.0f, 1000.0f, 1000.0f, 0.0f, 255, 255, 255, kProfileReplace, 90, 90);
    EXPECT_TRUE(allEqual(context.scratch.profileR, 0, length(), 255));
    EXPECT_TRUE(allEqual(context.scratch.profileR, length(), length() + 10, 99));
}

// Truncated mean of the window [p - radius, p + radius) inside the usable
// entries, read from the untouched array.
std::vector<uint8_t> bruteForceBlur(const std::vector<uint8_t>& in, int radius, int n, int length) {
    std::vector<uint8_t> out = in;
    for (int p = 0; p < n; ++p) {
        int sum = 0;
        int count = 0;
        for (int i = p - radius; i < p + radius; ++i) {
            if (i >= 0 && i < length) {
                sum += in[i];
                ++count;
            }
        }
        out[p] = static_cast<uint8_t>(sum / count);
    }
    return out;
}

TEST_F(ProfileTest, BlurAveragesItsWindow) {
    fill(0);
    for (int i = 0; i < 8; ++i) context.scratch.profileR[i] = static_cast<uint8_t>(i * 10 + 5);
    const std::vector<int> before = red(0, 8);
    blurProfile(context, 0, 100.0f);
    EXPECT_EQ(red(0, 8), before);
    blurProfile(context, 1, 1.0f);  // n = 8: each entry and the one before it
    EXPECT_EQ(red(0, 9), (std::vector<int>{5, 10, 20, 30, 40, 50, 60, 70, 0}));

    std::mt19937 random(7);
    const int L = length();
    struct Case {
        int16_t radius;
        float extent;
    };
    // Short and long windows, a window reaching the profile's end, and n capped at scratchLength.
    for (const Case c : {Case{3, 10.0f}, Case{40, 50.0f}, Case{7, 290.0f}, Case{200, 1000.0f}, Case{1, 0.1f}}) {
        std::vector<std::vector<uint8_t>> inputs;
        for (uint8_t* array : arrays()) {
            for (int i = 0; i < L + 10; ++i) array[i] = static_cast<uint8_t>(random());
            inputs.emplace_back(array, array + L + 10);
        }
        const double span = (c.radius + double(c.extent)) * 4.0;
        const int n = span > L ? L : static_cast<int>(span);
        blurProfile(context, c.radius, c.extent);
        for (size_t a = 0; a < 3; ++a) {
            const std::vector<uint8_t> expected = bruteForceBlur(inputs[a], c.radius, n, L);
            ASSERT_EQ(std::vector<uint8_t>(arrays()[a], arrays()[a] + L + 10), expected)
                << "radius " << c.radius << ", extent " << c.extent << ", array " << a;
        }
    }
}

}  // namespace
