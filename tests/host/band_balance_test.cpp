// Bands placed by the last render's times: equal times keep equal bands,
// a band that held most of the time is split into thin ones, and whatever
// the times, the bands cover the rows in order, none thinner than asked.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "plugin/host/band_balance.h"

namespace {

using Costs = std::vector<std::chrono::steady_clock::duration>;

Costs costsOf(const std::vector<int>& micros) {
    Costs costs;
    for (int m : micros) costs.push_back(std::chrono::microseconds(m));
    return costs;
}

// `bounds` holds one entry more than there are bands: band b runs from bounds[b] up to, not
// including, bounds[b + 1]. The size is asserted first because front() and back() need a vector
// that is not empty.
void expectCover(const std::vector<int>& bounds, int top, int end, int bands, int minRows) {
    ASSERT_EQ(bounds.size(), static_cast<size_t>(bands) + 1);
    EXPECT_EQ(bounds.front(), top);
    EXPECT_EQ(bounds.back(), end);
    for (size_t b = 1; b < bounds.size(); ++b) EXPECT_GE(bounds[b] - bounds[b - 1], minRows) << "band " << b - 1;
}

}  // namespace

// Ten rows in three bands give 4, 3 and 3: the row left over goes to the first band.
// equalBandRows() works out one band by itself and must agree with the whole list, or bands would
// overlap or leave rows out.
TEST(BandBalance, EqualBandsAreThoseEachBandDrawsAlone) {
    std::vector<int> bounds;
    equalBands(100, 10, 3, bounds);
    EXPECT_EQ(bounds, (std::vector<int>{100, 104, 107, 110}));
    for (int b = 0; b < 3; ++b) {
        int first = 0, end = 0;
        equalBandRows(100, 10, 3, b, first, end);
        EXPECT_EQ(first, bounds[static_cast<size_t>(b)]);
        EXPECT_EQ(end, bounds[static_cast<size_t>(b) + 1]);
    }
}

TEST(BandBalance, TimesPlaceTheBands) {
    struct Case {
        const char* what;
        std::vector<int> previous;
        std::vector<int> micros;
        std::vector<int> expected;
    };
    // Each new band should hold an equal share of the time, taken as spread evenly over the rows
    // of the old band. In the second case all 900 lie in rows 16 to 32, so a quarter, 225, is 4
    // rows: 20, 24, 28. In the last, half of 400 is the first band's 100 plus a third of the
    // second's 300, so 20 + 6.67 rounds to 27.
    const Case cases[] = {
        {"equal times keep equal bands", {0, 16, 32, 48, 64}, {500, 500, 500, 500}, {0, 16, 32, 48, 64}},
        {"the light in the second band splits it", {0, 16, 32, 48, 64}, {0, 900, 0, 0}, {0, 20, 24, 28, 64}},
        {"the thin bands keep the smallest height", {0, 16, 32, 48, 64}, {0, 0, 0, 900}, {0, 52, 56, 60, 64}},
        {"no times: equal bands", {0, 5, 40, 60, 64}, {0, 0, 0, 0}, {0, 16, 32, 48, 64}},
        {"rows too few for the smallest height: equal bands", {0, 1, 2, 9, 10}, {1, 1, 1, 1}, {0, 3, 6, 8, 10}},
        {"halfway between two bands' times", {0, 20, 40}, {100, 300}, {0, 27, 40}},
    };
    for (const Case& c : cases) {
        std::vector<int> next;
        balanceBands(c.previous, costsOf(c.micros), 4, next);
        EXPECT_EQ(next, c.expected) << c.what;
    }
}

TEST(BandBalance, AnyTimesGiveBandsCoveringTheRows) {
    std::vector<int> bounds;
    equalBands(7, 240, 15, bounds);
    // A fixed seed repeats the same times on every run; about a quarter of them are zero.
    unsigned seed = 12345;
    for (int round = 0; round < 200; ++round) {
        std::vector<int> micros;
        for (int b = 0; b < 15; ++b) {
            seed = seed * 1103515245u + 12345u;
            micros.push_back(static_cast<int>(seed >> 16) % 4 == 0 ? 0 : static_cast<int>(seed >> 8) % 100000);
        }
        // The same vector is input and output, so balanceBands() must cope with that, and each
        // round starts from the uneven bands of the last.
        balanceBands(bounds, costsOf(micros), 4, bounds);
        expectCover(bounds, 7, 247, 15, 4);
    }
}
