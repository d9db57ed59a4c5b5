// The "Flare Coordinates" dialog: number reading, the shown value, and which
// values OK accepts.
#include <gtest/gtest.h>

#include "plugin/ui/flare/coordinates_rules.h"

// Checks how typed text becomes a flare centre. Text is parsed to a number with two decimals,
// compared with the limits taken from the filter record, and divided by the preview factor before
// it is stored in the render context. The display goes the other way and multiplies by the factor.
// The acceptance test uses one context throughout, so each step starts from the centre the
// previous one left.
struct DecimalCase {
    const char* text;
    float expected;
};

TEST(ParseDecimal, KeepsTwoDecimalsAndReadsTheLeadingNumber) {
    // A third decimal is cut off, not rounded. A stray character after a single decimal digit
    // makes that digit count as hundredths, so 7.5x gives 7.05 while 7.57x gives 7.57. Too large a
    // number stops at the greatest 32-bit integer.
    const DecimalCase cases[] = {
        {"12.345", 12.34f}, {"12.5", 12.5f},  {"-0.5", -0.5f},  {"5x", 5.0f},     {"", 0.0f},
        {"250.5", 250.5f},  {"3.05", 3.05f},  {"7.57x", 7.57f}, {"7.5x", 7.05f},  {"  +4.2", 4.2f},
        {"abc", 0.0f},      {"-3.25", -3.25f}, {".75", 0.75f},  {"8.", 8.0f},     {"1e3", 1.0f},
        {"99999999999", 2147483647.0f},
    };
    for (const DecimalCase& c : cases) EXPECT_FLOAT_EQ(parseDecimal(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(parseDecimal(nullptr), 0.0f);
}

TEST(CoordinatesDialog, ShowsFullSizePixelsOfThePreviewCenter) {
    EXPECT_EQ(shownCoordinate(4, 62.5f), "250.00");
    EXPECT_EQ(shownCoordinate(1, 0.125f), "0.12");
    FilterRecord record = {};
    // The rectangle is top, left, bottom, right, so the limits are 420 - 20 = 400 across and 310 -
    // 10 = 300 down, whatever the rate.
    record.filterRect = {10, 20, 310, 420};
    // Rates below one give factor 1 and fractions are dropped, so 6.5 gives 6.
    const Fixed rates[] = {0, kFixedOne / 2, 4 * kFixedOne, 6 * kFixedOne + kFixedOne / 2};
    const int factors[] = {1, 1, 4, 6};
    for (int k = 0; k < 4; ++k) {
        record.inputRate = rates[k];
        const CoordinateLimits limits = coordinateLimits(record);
        EXPECT_EQ(limits.factor, factors[k]);
        EXPECT_EQ(limits.largestX, 400.0f);
        EXPECT_EQ(limits.largestY, 300.0f);
    }
}

TEST(CoordinatesDialog, AcceptsValuesInsideTheAreaAndRefusesOthers) {
    const CoordinateLimits limits{4, 400.0f, 300.0f};
    RenderContext context = {};
    context.settings.centerX = 62.5f;
    context.settings.centerY = 10.0f;

    EXPECT_EQ(acceptCoordinates("250.5", "100", limits, context), CoordinatesAnswer::accepted);
    // The context holds preview pixels: 250.5 / 4 = 62.625.
    EXPECT_FLOAT_EQ(context.settings.centerX, 62.625f);
    EXPECT_FLOAT_EQ(context.settings.centerY, 25.0f);

    EXPECT_EQ(acceptCoordinates("-0.5", "1", limits, context), CoordinatesAnswer::refusedX);
    EXPECT_FLOAT_EQ(context.settings.centerX, 62.625f);  // nothing moved
    EXPECT_EQ(acceptCoordinates("400.01", "1", limits, context), CoordinatesAnswer::refusedX);
    EXPECT_EQ(acceptCoordinates("400", "300", limits, context), CoordinatesAnswer::accepted);  // the edges count
    EXPECT_FLOAT_EQ(context.settings.centerX, 100.0f);
    EXPECT_FLOAT_EQ(context.settings.centerY, 75.0f);

    // A refused pair changes nothing, also when its X alone would fit.
    const char* const refusedPairs[][2] = {{"40", "301"}, {"40", "-1"}, {"600", "9999"}, {"-3", "20"}};
    for (const auto& pair : refusedPairs) {
        // Where both values are out of range, the loop leaves open which one is reported.
        EXPECT_NE(acceptCoordinates(pair[0], pair[1], limits, context), CoordinatesAnswer::accepted)
            << pair[0] << ", " << pair[1];
        EXPECT_FLOAT_EQ(context.settings.centerX, 100.0f) << pair[0] << ", " << pair[1];
        EXPECT_FLOAT_EQ(context.settings.centerY, 75.0f) << pair[0] << ", " << pair[1];
    }
    EXPECT_EQ(acceptCoordinates("40", "301", limits, context), CoordinatesAnswer::refusedY);

    // Empty fields read as 0: the top-left corner.
    EXPECT_EQ(acceptCoordinates("", "", limits, context), CoordinatesAnswer::accepted);
    EXPECT_EQ(context.settings.centerX, 0.0f);
    EXPECT_EQ(context.settings.centerY, 0.0f);
}
