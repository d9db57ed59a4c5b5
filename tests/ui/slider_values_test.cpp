// The slider's decisions: value mapping and clamping of each response, the
// knob position, drag steps, the caption row, notifications, the shown text
// and the value dialog's reading of a typed number.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plugin/ui/controls/slider_values.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// What a drag to client coordinate c sets, as the slider computes it.
float dragValue(SliderResponse response, int16_t c, uint16_t trackLength, float m, float M) {
    return static_cast<float>(sliderValueAt(response, dragFraction(c, trackLength), m, M));
}

}  // namespace

TEST(SliderValues, TrackOfAWidth200SliderIs190AndItsMiddleIsAtX100) {
    const uint16_t track = sliderTrackLength(200);
    EXPECT_EQ(track, 190);
    EXPECT_EQ(dragFraction(100, track), 0.5f);
    EXPECT_EQ(dragValue(SliderResponse::linear, 100, track, 0.0f, 100.0f), 50.0f);
    EXPECT_EQ(dragValue(SliderResponse::linear, 100, track, -90.0f, 90.0f), 0.0f);
    // Square law: m + (M - m) / 4 at the middle.
    EXPECT_EQ(dragValue(SliderResponse::squareLaw, 100, track, 0.0f, 100.0f), 25.0f);
    EXPECT_EQ(dragValue(SliderResponse::squareLaw, 100, track, -3.0f, 3.0f), -1.5f);
    EXPECT_FLOAT_EQ(dragValue(SliderResponse::squareLaw, 100, track, 0.1f, 500.0f), 0.1f + 499.9f / 4);
    // Count of a StarFilter: 1 + 99 x 0.25 = 25.75, reported as 25.
    EXPECT_EQ(notifiedSliderValue(dragValue(SliderResponse::squareLaw, 100, track, 1.0f, 100.0f)), 25);
}

TEST(SliderValues, DragIsPinnedToTheTrackEnds) {
    const uint16_t track = sliderTrackLength(200);
    struct Case { int16_t c; int offset; };
    for (Case k : {Case{-300, 0}, Case{0, 0}, Case{4, 0}, Case{5, 0}, Case{6, 1}, Case{194, 189},
                   Case{195, 190}, Case{196, 190}, Case{32767, 190}}) {
        EXPECT_EQ(dragOffset(k.c, track), k.offset) << "c = " << k.c;
    }
    EXPECT_EQ(dragValue(SliderResponse::linear, 2, track, 0.1f, 5.0f), 0.1f);
    EXPECT_EQ(dragValue(SliderResponse::squareLaw, 250, track, 0.1f, 5.0f), 5.0f);
    // A window narrower than the margins has no travel; it must not divide by it.
    EXPECT_EQ(dragFraction(7, 0), 0.0f);
}

TEST(SliderValues, KnobSitsAtTheTrackEndsAndFollowsTheResponse) {
    const uint16_t track = sliderTrackLength(200);
    // Apex at x = 5 and x = length - 5 (track origin 5).
    EXPECT_EQ(5 + knobOffset(sliderFraction(SliderResponse::linear, 0.0, 0.0, 100.0), track), 5);
    EXPECT_EQ(5 + knobOffset(sliderFraction(SliderResponse::squareLaw, 100.0, 0.0, 100.0), track), 195);
    // A square-law slider at m + (M - m) / 4 shows its knob mid-track.
    EXPECT_EQ(knobOffset(sliderFraction(SliderResponse::squareLaw, 25.0, 0.0, 100.0), track), 95);
    EXPECT_EQ(knobOffset(sliderFraction(SliderResponse::squareLaw, -1.5, -3.0, 3.0), track), 95);
    // The flare dialog's brightness: 100 in 0.1 .. 500 at about 45 % of the track.
    const double f = sliderFraction(SliderResponse::squareLaw, 100.0f, 0.1f, 500.0f);
    EXPECT_NEAR(f, std::sqrt(99.9 / 499.9), 1e-6);
    EXPECT_NEAR(f, 0.447, 0.001);
    EXPECT_EQ(knobOffset(f, sliderTrackLength(130)), 53);
    // An empty range has no fraction; the knob stays at the start.
    EXPECT_EQ(knobOffset(sliderFraction(SliderResponse::linear, 3.0, 3.0, 3.0), track), 0);
}

TEST(SliderValues, ValuesAreClampedAndNaNBecomesTheMinimum) {
    struct Case { float v, expected; };
    for (Case k : {Case{-1.0f, 0.1f}, Case{0.1f, 0.1f}, Case{2.5f, 2.5f}, Case{5.0f, 5.0f}, Case{6.0f, 5.0f},
                   Case{kNaN, 0.1f}, Case{kInf, 5.0f}, Case{-kInf, 0.1f}}) {
        EXPECT_EQ(clampSliderValue(k.v, 0.1f, 5.0f), k.expected) << "v = " << k.v;
    }
}

TEST(SliderValues, CaptionRowEndsAtRow13) {
    EXPECT_TRUE(isCaptionClick(0));
    EXPECT_TRUE(isCaptionClick(13));
    EXPECT_FALSE(isCaptionClick(14));
    EXPECT_FALSE(isCaptionClick(21));
}

TEST(SliderValues, IntegerSliderShowsAndReportsTheTruncatedValueAndKeepsTheExactOne) {
    lastSliderValue = 0.0f;
    EXPECT_EQ(recordSliderChange(7.9f), 7);
    EXPECT_EQ(lastSliderValue, 7.9f);
    EXPECT_EQ(sliderFaceText(SliderDisplay::integer, "Count: ", 7.9f), "Count:  7");
    EXPECT_EQ(formatSliderNumber(SliderDisplay::integer, 7.9f), "7");
    EXPECT_EQ(formatSliderNumber(SliderDisplay::integer, -1.9f), "-1");
    EXPECT_EQ(recordSliderChange(-0.5f), 0);
    EXPECT_EQ(lastSliderValue, -0.5f);
}

TEST(SliderValues, RealSliderShowsTwoDecimals) {
    EXPECT_EQ(sliderFaceText(SliderDisplay::real, "Brightness:", 100.0f), "Brightness: 100.00");
    EXPECT_EQ(formatSliderNumber(SliderDisplay::real, 0.1f), "0.10");
    EXPECT_EQ(formatSliderNumber(SliderDisplay::real, -1.5f), "-1.50");
    EXPECT_EQ(formatSliderNumber(SliderDisplay::real, 2000.0f), "2000.00");
    EXPECT_EQ(formatSliderNumber(SliderDisplay::real, 0.125f), "0.12");  // exact binary half: to even
}

TEST(SliderValues, TypedNumbersUseTheLongestValidPrefix) {
    struct Case { const char* text; float expected; };
    for (Case k : {Case{"12.5", 12.5f}, Case{"  -0.5", -0.5f}, Case{"+3", 3.0f}, Case{"5x", 5.0f},
                   Case{"1e2", 100.0f}, Case{"1E+2abc", 100.0f}, Case{"2.5e-1", 0.25f}, Case{"7e", 7.0f},
                   Case{"7e+", 7.0f}, Case{".5", 0.5f}, Case{"5.", 5.0f}, Case{"", 0.0f}, Case{"abc", 0.0f},
                   Case{".", 0.0f}, Case{"-", 0.0f}, Case{"e5", 0.0f}, Case{"\t\n 42", 42.0f},
                   Case{"1,5", 1.0f}, Case{"inf", 0.0f}, Case{"nan", 0.0f}, Case{"0x10", 0.0f}}) {
        EXPECT_EQ(readSliderNumber(k.text), k.expected) << "text \"" << k.text << "\"";
    }
}

TEST(SliderValues, TypedNumbersAreRoundedToSinglePrecision) {
    EXPECT_EQ(readSliderNumber("0.1"), 0.1f);
    EXPECT_EQ(readSliderNumber("16777217"), 16777216.0f);
    EXPECT_EQ(readSliderNumber("1e39"), kInf);
    EXPECT_EQ(readSliderNumber("-1e400"), -kInf);
    EXPECT_EQ(readSliderNumber("1e-400"), 0.0f);
    EXPECT_EQ(readSliderNumber("123456789e-99999999999"), 0.0f);
    EXPECT_EQ(readSliderNumber("0.000000000001e99999999999"), kInf);
}

TEST(SliderValues, TypedNumbersAreClampedIntoTheRange) {
    // The value dialog hands the number to setValue, which clamps it.
    EXPECT_EQ(clampSliderValue(readSliderNumber("1000"), 0.0f, 100.0f), 100.0f);
    EXPECT_EQ(clampSliderValue(readSliderNumber("-1e400"), 0.0f, 100.0f), 0.0f);
    EXPECT_EQ(clampSliderValue(readSliderNumber("hello"), 0.1f, 5.0f), 0.1f);
}

TEST(SliderValues, LabelsKeepAtMost63Characters) {
    const std::string longCaption(80, 'x');
    EXPECT_EQ(sliderLabelText(longCaption).size(), 63u);
    EXPECT_EQ(sliderLabelText("Scale:"), "Scale:");
}
