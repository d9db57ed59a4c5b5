#include "plugin/render/stamps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "plugin/render/numeric.h"
#include "plugin/render/profiles.h"
#include "tests/support/render_area.h"

namespace {

using test_support::RenderArea;
using test_support::sameWholeAndTiled;

// Entry k of the red profile holds k + 1 (up to 255) so a pixel on a black
// background shows which entry it read; green and blue hold fixed levels.
void markEntries(RenderContext& context) {
    for (int k = 0; k < context.scratch.scratchLength + 10; ++k) {
        context.scratch.profileR[k] = static_cast<uint8_t>(k < 254 ? k + 1 : 255);
        context.scratch.profileG[k] = 200;
        context.scratch.profileB[k] = 50;
    }
}

void fillProfile(RenderContext& context, uint8_t level) {
    for (uint8_t* array : {context.scratch.profileR, context.scratch.profileG, context.scratch.profileB}) {
        for (int k = 0; k < context.scratch.scratchLength + 10; ++k) array[k] = level;
    }
}

// The entry a pixel read under markEntries, or -1 when it got no light.
int entryAt(RenderArea& area, int c, int r) { return area.at(c, r, 0) - 1; }

TEST(Stamps, RoundReadsFourEntriesPerPixelFromTheCenter) {
    for (int16_t planes : {3, 4}) {
        SCOPED_TRACE(planes);
        RenderArea area(30, 30, planes);
        markEntries(area.context());
        stampRound(area.context(), 10.0f, 10.0f, 5.0f);
        EXPECT_EQ(entryAt(area, 10, 10), 0);
        EXPECT_EQ(entryAt(area, 11, 10), 4);
        EXPECT_EQ(entryAt(area, 10, 8), 8);
        EXPECT_EQ(entryAt(area, 12, 12), 11);  // fastDistance(8, 8)
        EXPECT_EQ(area.at(11, 10, 1), 200);
        EXPECT_EQ(area.at(11, 10, 2), 50);
        EXPECT_TRUE(area.guardsIntact());

        // Off-grid centre: box trunc(X - 7) .. trunc(X + 7), entry from the
        // offset to each pixel's top-left corner.
        RenderArea off(30, 30, planes);
        markEntries(off.context());
        const float x = 10.25f, y = 7.5f;
        stampRound(off.context(), x, y, 5.0f);
        for (int r = 0; r < 30; ++r) {
            for (int c = 0; c < 30; ++c) {
                const bool inBox = c >= 3 && c < 17 && r >= 0 && r < 14;
                const int expected = inBox ? fastDistance(int(4 * (x - c)), int(4 * (y - r))) : -1;
                ASSERT_EQ(entryAt(off, c, r), expected) << c << ", " << r;
            }
        }
    }
}

TEST(Stamps, AnamorphicIsTwiceAsWide) {
    RenderArea round(60, 30, 3);
    RenderArea wide(60, 30, 3);
    markEntries(round.context());
    markEntries(wide.context());
    const float x = 30.5f, y = 14.25f;
    stampRound(round.context(), x, y, 6.0f);
    stampAnamorphic(wide.context(), x, y, 6.0f);
    int roundColumns = 0, wideColumns = 0;
    for (int c = 0; c < 60; ++c) {
        roundColumns += entryAt(round, c, 14) >= 0;
        wideColumns += entryAt(wide, c, 14) >= 0;
    }
    EXPECT_EQ(roundColumns, 16);  // 22 .. 38
    EXPECT_EQ(wideColumns, 32);   // 14 .. 46
    for (int r = 0; r < 30; ++r) {
        EXPECT_EQ(entryAt(round, 30, r) >= 0, entryAt(wide, 30, r) >= 0) << r;  // same rows
        for (int c = 14; c < 46; ++c) {
            if (r < 6 || r >= 22) continue;
            ASSERT_EQ(entryAt(wide, c, r), fastDistance(int(2 * (x - c)), int(4 * (y - r)))) << c << ", " << r;
        }
    }
}

TEST(Stamps, UnrotatedEllipseMatchesTheCircle) {
    for (const float x : {20.0f, 20.375f, 19.8f}) {
        RenderArea round(40, 40, 3);
        RenderArea ellipse(40, 40, 3);
        markEntries(round.context());
        markEntries(ellipse.context());
        const float y = 21.6f;
        stampRound(round.context(), x, y, 10.0f);
        stampEllipse(ellipse.context(), x, y, 10.0f, 1.0f, 0.0f, 0);
        int compared = 0;
        for (int r = 0; r < 40; ++r) {
            for (int c = 0; c < 40; ++c) {
                const int a = entryAt(round, c, r);
                if (a < 0) continue;
                ASSERT_LE(std::abs(entryAt(ellipse, c, r) - a), 1) << x << ": " << c << ", " << r;
                ++compared;
            }
        }
        EXPECT_EQ(compared, 24 * 24);
    }
}

TEST(Stamps, EllipseSquashesAlongItsRotatedAxis) {
    // Centre on a pixel corner: pixel (20 + cx, 20 + ry) reads
    // fastDistance(p, q / squash) with (p, q) = 4 (cx, ry) rotated.
    RenderArea flat(40, 40, 3);
    markEntries(flat.context());
    stampEllipse(flat.context(), 20.0f, 20.0f, 12.0f, 0.5f, 0.0f, 0);
    EXPECT_EQ(entryAt(flat, 22, 20), 8);
    EXPECT_EQ(entryAt(flat, 20, 22), 16);
    EXPECT_EQ(entryAt(flat, 20, 18), 16);
    // Columns -18 .. 17 and rows -18 .. 17 around the centre.
    EXPECT_GE(entryAt(flat, 2, 20), 0);
    EXPECT_EQ(entryAt(flat, 1, 20), -1);
    EXPECT_EQ(entryAt(flat, 20, 38), -1);

    // A quarter turn (the angles use 57.2 degrees per radian) moves the
    // squash onto the horizontal axis.
    RenderArea turned(40, 40, 3);
    markEntries(turned.context());
    stampEllipse(turned.context(), 20.0f, 20.0f, 12.0f, 0.5f, static_cast<float>(57.2 * 1.5707963267948966), 0);
    EXPECT_NEAR(entryAt(turned, 22, 20), 16, 1);
    EXPECT_NEAR(entryAt(turned, 20, 22), 8, 1);

    // Anamorphic: horizontal offsets count half, over a box twice as wide.
    RenderArea wide(80, 40, 3);
    markEntries(wide.context());
    stampEllipse(wide.context(), 40.0f, 20.0f, 12.0f, 1.0f, 0.0f, 1);
    EXPECT_EQ(entryAt(wide, 44, 20), 8);
    EXPECT_EQ(entryAt(wide, 40, 24), 16);
    EXPECT_GE(entryAt(wide, 4, 20), 0);
    EXPECT_EQ(entryAt(wide, 3, 20), -1);
}

TEST(Stamps, EllipseAnglesCountFiftySevenPointTwoDegreesPerRadian) {
    // 57.2 degrees turn by exactly one radian. Far out along a squashed
    // ellipse the difference to 180 / pi shows: about 7 entries here.
    RenderArea area(3000, 1, 3);
    RenderContext& context = area.context();
    for (int k = 0; k < context.scratch.scratchLength + 10; ++k) {
        context.scratch.profileR[k] = static_cast<uint8_t>(k & 0xff);
        context.scratch.profileG[k] = static_cast<uint8_t>(k >> 8);
        context.scratch.profileB[k] = 0;
    }
    stampEllipse(context, 1500.0f, 0.0f, 1000.0f, 0.5f, 57.2f, 0);
    const int read = area.at(2900, 0, 0) + 256 * area.at(2900, 0, 1);
    auto expectedFor = [](double radians) {
        const float s = static_cast<float>(std::sin(radians));
        const float c = static_cast<float>(std::cos(radians));
        return fastDistance(int(static_cast<float>(5600.0 * c)), int(static_cast<float>(5600.0 * s) / 0.5));
    };
    EXPECT_NEAR(read, expectedFor(-1.0), 1);
    EXPECT_GT(std::abs(read - expectedFor(-57.2 * 3.14159265358979 / 180.0)), 4);
}

TEST(Stamps, ShadedEllipseScalesLightByItsRamp) {
    // Slope 0: every light is the plain ellipse's times 255 / 256.
    RenderArea plain(40, 40, 3);
    RenderArea shaded(40, 40, 3);
    markEntries(plain.context());
    markEntries(shaded.context());
    stampEllipse(plain.context(), 20.3f, 19.7f, 10.0f, 0.8f, 30.0f, 0);
    stampShadedEllipse(shaded.context(), 20.3f, 19.7f, 10.0f, 0.8f, 30.0f, 0.0f, 0.0f, 0);
    for (size_t i = 0; i < plain.rgb().size(); ++i) {
        ASSERT_EQ(shaded.rgb()[i], plain.rgb()[i] * 255 >> 8) << i;
    }

    // Slope 1 and -1, unrotated, full profile: down column 20 the ramp
    // index is 4 ry, clamped to [-2n, 2n - 2] with n = 12.
    struct Row {
        int ry;
        int down;  // rampSlope 1
        int up;    // rampSlope -1
    };
    const Row rows[] = {{-12, 254, 0}, {-6, 254, 0}, {-5, 232, 20}, {0, 126, 126}, {5, 20, 232}, {6, 9, 243}, {11, 9, 243}};
    for (const float slope : {1.0f, -1.0f}) {
        for (const float start : {0.0f, 1.0f}) {  // a start of 1 counts as 0
            RenderArea area(40, 40, 3);
            fillProfile(area.context(), 255);
            stampShadedEllipse(area.context(), 20.0f, 20.0f, 8.0f, 1.0f, 0.0f, slope, start, 0);
            for (const Row& row : rows) {
                EXPECT_EQ(area.at(20, 20 + row.ry, 0), slope > 0 ? row.down : row.up)
                    << "slope " << slope << ", start " << start << ", row " << row.ry;
            }
        }
    }

    // rampStart 0.5: full level up to the middle, then twice as steep.
    RenderArea half(40, 40, 3);
    fillProfile(half.context(), 255);
    stampShadedEllipse(half.context(), 20.0f, 20.0f, 8.0f, 1.0f, 0.0f, 1.0f, 0.5f, 0);
    EXPECT_EQ(half.at(20, 17, 0), 254);
    EXPECT_EQ(half.at(20, 20, 0), 254);
    EXPECT_EQ(half.at(20, 26, 0), 20);  // trunc(255 - 0.4583 * 2 * 255) = 21
}

TEST(Stamps, NoLightPastTheProfile) {
    // Width 4: 230 usable entries, about 57 pixels. The spare tail holds
    // light that must never be read.
    RenderArea area(4, 120, 3);
    fillProfile(area.context(), 255);
    stampRound(area.context(), 2.0f, 0.0f, 150.0f);
    for (int r = 0; r < 120; ++r) {
        const bool reachable = fastDistance(0, 4 * r) < area.context().scratch.scratchLength;
        EXPECT_EQ(area.at(2, r, 0), reachable ? 255 : 0) << r;
    }

    // A squash of 0 throws every pixel beyond the profile.
    RenderArea flat(40, 40, 4);
    fillProfile(flat.context(), 255);
    const std::vector<uint8_t> before = flat.rgb();
    stampEllipse(flat.context(), 20.0f, 20.0f, 10.0f, 0.0f, 10.0f, 0);
    stampShadedEllipse(flat.context(), 20.0f, 20.0f, 10.0f, 0.0f, 10.0f, 1.0f, 0.0f, 1);
    EXPECT_EQ(flat.rgb(), before);
    EXPECT_TRUE(flat.guardsIntact());
}

TEST(Stamps, ReadNoEntryAtOrPastTheirReach) {
    // Entries from the reach on hold full light: a stamp that read one
    // would light a pixel. Centres inside, off the edge and far outside,
    // whole areas and tiles, every shape.
    RenderArea area(200, 150, 3);
    RenderContext& c = area.context();
    const std::vector<uint8_t> black = area.rgb();
    int stamps = 0;
    for (float radius : {0.5f, 3.0f, 10.7f, 41.3f}) {
        for (const float* center : {(const float[]){100.3f, 70.6f}, (const float[]){-30.0f, 10.0f},
                                    (const float[]){199.9f, 149.5f}, (const float[]){0.0f, 0.0f}}) {
            for (bool tile : {false, true}) {
                if (tile) {
                    area.setTile(90, 60, 130, 95);
                } else {
                    area.setTile(0, 0, 200, 150);
                }
                const auto stampWith = [&](int32_t reach, const auto& draw) {
                    ASSERT_GT(reach, 0);
                    ASSERT_LE(reach, c.scratch.scratchLength);
                    fillProfile(c, 255);
                    for (uint8_t* a : {c.scratch.profileR, c.scratch.profileG, c.scratch.profileB})
                        std::fill(a, a + reach, 0);
                    draw();
                    ++stamps;
                    EXPECT_EQ(area.rgb(), black) << "radius " << radius << " at " << center[0] << ", "
                                                 << center[1] << (tile ? " in a tile" : "");
                };
                const float x = center[0], y = center[1];
                stampWith(stampRoundReach(c, radius), [&] { stampRound(c, x, y, radius); });
                stampWith(stampAnamorphicReach(c, radius), [&] { stampAnamorphic(c, x, y, radius); });
                for (float squash : {1.0f, 0.4f, 0.05f}) {
                    for (float angle : {0.0f, 33.0f, 90.0f, -151.0f}) {
                        for (uint8_t anamorphic : {0, 1}) {
                            const int32_t reach = stampEllipseReach(c, radius, squash);
                            stampWith(reach, [&] { stampEllipse(c, x, y, radius, squash, angle, anamorphic); });
                            stampWith(reach, [&] {
                                stampShadedEllipse(c, x, y, radius, squash, angle, 0.7f, 0.0f, anamorphic);
                            });
                        }
                    }
                }
            }
        }
        // Not much more than the entries the shape can reach.
        EXPECT_LE(stampRoundReach(c, radius), 4 * 1.5 * (radius + 3) + 10);
        EXPECT_LE(stampEllipseReach(c, radius, 1.0f), 4 * 2.2 * (std::max(radius, 4.0f) + 2) + 10);
    }
    EXPECT_GT(stamps, 1000);
    EXPECT_TRUE(area.guardsIntact());
    // Offsets that could wrap in 16 bits: the whole arrays.
    RenderArea wide(2000, 10, 3);
    EXPECT_EQ(stampRoundReach(wide.context(), 9000.0f), wide.context().scratch.scratchLength);
    EXPECT_EQ(stampEllipseReach(wide.context(), 100.0f, 0.001f), wide.context().scratch.scratchLength);
}

TEST(Stamps, VeryLargeEllipsesStillLightTheirMiddle) {
    // A half-size of 1.5 R past 32767 must not wrap: the element covers
    // the whole area and lights it from its inner entries, on any tile.
    for (float radius : {21000.0f, 30000.0f, 200000.0f}) {
        RenderArea area(60, 40, 3);
        fillProfile(area.context(), 120);
        area.setTile(20, 10, 50, 30);
        stampEllipse(area.context(), 30.0f, 20.0f, radius, 1.0f, 25.0f, 0);
        EXPECT_EQ(area.at(30, 20, 0), 120) << radius;
        stampShadedEllipse(area.context(), 30.0f, 20.0f, radius, 1.0f, 25.0f, 0.5f, 0.0f, 1);
        EXPECT_GT(area.at(30, 20, 0), 120) << radius;
        EXPECT_TRUE(area.guardsIntact()) << radius;
    }
}

TEST(Stamps, SamePictureWholeAndTiledAndNothingOutsideTheTile) {
    struct Case {
        const char* name;
        test_support::DrawFunction draw;
    };
    // A soft disc whose stamps cross tile edges and the area's edges.
    auto disc = [](RenderContext& c, float radius) {
        softDiscProfile(c, radius, 255, 180, 90, kProfileReplace, 12);
        ringProfile(c, radius * 0.6f, 120, 200, 255, kProfileScreen, 6);
    };
    const Case cases[] = {
        {"round", [&](RenderContext& c) { disc(c, 9.5f); stampRound(c, 17.3f, 11.6f, 9.5f); }},
        {"round at a corner", [&](RenderContext& c) { disc(c, 12.0f); stampRound(c, 38.5f, -2.0f, 12.0f); }},
        {"anamorphic", [&](RenderContext& c) { disc(c, 8.0f); stampAnamorphic(c, 20.6f, 15.2f, 8.0f); }},
        {"ellipse", [&](RenderContext& c) { disc(c, 10.0f); stampEllipse(c, 21.4f, 14.9f, 10.0f, 0.7f, 37.0f, 0); }},
        {"anamorphic ellipse", [&](RenderContext& c) { disc(c, 9.0f); stampEllipse(c, 3.5f, 26.1f, 9.0f, 0.8f, -120.0f, 1); }},
        {"shaded ellipse", [&](RenderContext& c) {
             disc(c, 11.0f);
             stampShadedEllipse(c, 25.2f, 12.7f, 11.0f, 0.75f, 200.0f, 0.6f, 0.0f, 0);
         }},
        {"shaded anamorphic ellipse", [&](RenderContext& c) {
             disc(c, 9.0f);
             stampShadedEllipse(c, 16.8f, 29.5f, 9.0f, 0.9f, 75.0f, -1.5f, 0.2f, 1);
         }},
    };
    for (const Case& c : cases) {
        for (int16_t planes : {3, 4}) {
            EXPECT_TRUE(sameWholeAndTiled(40, 30, planes, 7, 5, c.draw)) << c.name << ", " << planes << " planes";
            EXPECT_TRUE(sameWholeAndTiled(40, 30, planes, 16, 30, c.draw)) << c.name << ", " << planes << " planes";
        }
    }
}

}  // namespace
