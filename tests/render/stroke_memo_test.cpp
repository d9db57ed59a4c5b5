// Recorded strokes replayed on later tiles and bands give the bytes of a
// fresh render; other settings are never served another list; a list that
// does not fit leaves the element to be drawn the plain way.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "plugin/model/element_defaults.h"
#include "plugin/render/light_ray.h"
#include "plugin/render/render_context.h"
#include "plugin/render/stroke_memo.h"
#include "tests/support/render_area.h"

namespace {

FlareElement element(int16_t type) {
    FlareElement e = {};
    setDefaultElement(type, e);
    return e;
}

const int16_t kStrokeTypes[] = {kSpikeBall,         kStarFilter, kStripe,  kRandomFan, kPhotonSpikeBall,
                                kApertureReflection, kChromaHoop, kSparkle, kChromaFan};

void placeFlare(RenderContext& c) {
    c.settings.centerX = 60.0f;
    c.settings.centerY = 50.0f;
}

// Draws `lens` over the whole area without a memo and tile by tile with
// one memo kept across the tiles.
testing::AssertionResult replayMatchesFresh(const std::vector<FlareElement>& lens, int16_t tileWidth,
                                            int16_t tileHeight, int16_t planes, StrokeMemo& memo) {
    const auto draw = [&](RenderContext& c) {
        const bool whole = c.target.tileLeft == 0 && c.target.tileTop == 0 && c.target.tileRight == c.settings.width &&
                           c.target.tileBottom == c.settings.height;
        c.memos.strokeMemo = whole ? nullptr : &memo;
        placeFlare(c);
        for (const FlareElement& e : lens) renderElement(e, c);
        c.memos.strokeMemo = nullptr;
    };
    return test_support::sameWholeAndTiled(240, 160, planes, tileWidth, tileHeight, draw);
}

}  // namespace

TEST(StrokeMemo, ReplayedStrokesGiveTheBytesOfAFreshRenderInTilesAndBands) {
    struct Cut {
        int16_t width, height;
    };
    const Cut cuts[] = {{240, 9}, {240, 1}, {64, 48}};  // bands of a few rows, single rows, tiles
    for (int16_t type : kStrokeTypes) {
        FlareElement big = element(type);
        big.count = static_cast<int16_t>(big.count * 3 + 2);
        big.anamorphic = 1;
        big.option = 1;
        // Each type at its defaults and larger, twice in a row (the second
        // time replayed within the first tile), between other light.
        const std::vector<FlareElement> lens = {element(kGlowBall), element(type), big, big, element(kDisc)};
        for (const Cut& cut : cuts) {
            for (int16_t planes : {3, 4}) {
                if (planes == 4 && cut.height == 1) continue;
                StrokeMemo memo = makeStrokeMemo(size_t(8) << 20);
                EXPECT_TRUE(replayMatchesFresh(lens, cut.width, cut.height, planes, memo))
                    << "type " << type << ", tiles " << cut.width << " x " << cut.height << ", " << planes
                    << " planes";
                EXPECT_EQ(memo.store->listCount, 2) << "type " << type;  // one list each for the two elements
                if (memo.store->listCount > 0) {
                    EXPECT_TRUE(memo.store->lists[0].kept);
                }
                releaseStrokeMemo(memo);
            }
        }
    }
}

TEST(StrokeMemo, IsReplayedOnlyForTheSameElementAndSettings) {
    test_support::RenderArea area(120, 90, 3);
    RenderContext& c = area.context();
    placeFlare(c);
    StrokeMemo memo = makeStrokeMemo(size_t(1) << 20);
    c.memos.strokeMemo = &memo;
    const FlareElement spikes = element(kSpikeBall);
    renderElement(spikes, c);
    ASSERT_EQ(memo.store->listCount, 1);
    ASSERT_TRUE(memo.store->lists[0].kept);
    EXPECT_GT(memo.store->lists[0].count, 0);

    // The tile and the destination are no part of the key.
    c.target.tileTop = 30;
    c.target.tileBottom = 31;
    EXPECT_TRUE(replayStrokes(spikes, c));

    struct Change {
        const char* what;
        void (*apply)(RenderContext&, FlareElement&);
    };
    const Change changes[] = {
        {"a seed", [](RenderContext&, FlareElement& e) { e.seed1 += 1; }},
        {"the element's colour", [](RenderContext&, FlareElement& e) { e.color1[1] ^= 1; }},
        {"red", [](RenderContext& k, FlareElement&) { k.settings.colorR *= 0.5f; }},
        {"brightness", [](RenderContext& k, FlareElement&) { k.settings.brightness = 1.5f; }},
        {"a tint", [](RenderContext& k, FlareElement&) { k.settings.tintB = 0.25f; }},
        {"the centre's column", [](RenderContext& k, FlareElement&) { k.settings.centerX += 1.0f; }},
        {"the centre's row", [](RenderContext& k, FlareElement&) { k.settings.centerY += 0.5f; }},
        {"scale", [](RenderContext& k, FlareElement&) { k.settings.scale = 1.25f; }},
        {"phase", [](RenderContext& k, FlareElement&) { k.settings.phase = 1.0f; }},
        {"the area's width", [](RenderContext& k, FlareElement&) { k.settings.width = 119; }},
        {"the area's height", [](RenderContext& k, FlareElement&) { k.settings.height = 91; }},
    };
    for (const Change& change : changes) {
        RenderContext changed = c;
        FlareElement e = spikes;
        change.apply(changed, e);
        EXPECT_FALSE(replayStrokes(e, changed)) << change.what;
    }
    c.memos.strokeMemo = nullptr;
    releaseStrokeMemo(memo);
}

TEST(StrokeMemo, AChangedSettingBetweenTilesDrawsWhatAFreshRenderDraws) {
    // Each tile draws a fan under two centres: two lists, each replayed
    // only for its own centre.
    StrokeMemo memo = makeStrokeMemo(size_t(8) << 20);
    const FlareElement fan = element(kRandomFan);
    const auto draw = [&](RenderContext& c) {
        const bool whole = c.target.tileLeft == 0 && c.target.tileTop == 0 && c.target.tileRight == c.settings.width &&
                           c.target.tileBottom == c.settings.height;
        c.memos.strokeMemo = whole ? nullptr : &memo;
        placeFlare(c);
        renderElement(fan, c);
        c.settings.centerX = 180.0f;
        renderElement(fan, c);
        c.memos.strokeMemo = nullptr;
    };
    EXPECT_TRUE(test_support::sameWholeAndTiled(240, 160, 3, 80, 40, draw));
    EXPECT_EQ(memo.store->listCount, 2);
    releaseStrokeMemo(memo);
}

TEST(StrokeMemo, AListThatDoesNotFitFallsBackToDrawingEveryTime) {
    const std::vector<FlareElement> lens = {element(kSparkle), element(kStarFilter)};
    // How many strokes each draws, from a memo with room for both.
    StrokeMemo roomy = makeStrokeMemo(size_t(8) << 20);
    ASSERT_TRUE(replayMatchesFresh(lens, 240, 20, 3, roomy));
    ASSERT_EQ(roomy.store->listCount, 2);
    const int32_t sparkleStrokes = roomy.store->lists[0].count;
    const int32_t starStrokes = roomy.store->lists[1].count;
    releaseStrokeMemo(roomy);
    ASSERT_GT(sparkleStrokes, 4 * starStrokes);

    // No room at all, room for the list of lists only, and room for the
    // star's strokes but not the sparkle's.
    const size_t lists = 16 * sizeof(StrokeList);
    const size_t starOnly = lists + size_t(starStrokes) * (sizeof(RecordedStroke) + sizeof(RayReach)) + 64;
    for (size_t budget : {size_t(0), lists, starOnly}) {
        StrokeMemo memo = makeStrokeMemo(budget);
        EXPECT_TRUE(replayMatchesFresh(lens, 240, 20, 3, memo)) << "budget " << budget;
        EXPECT_LE(memo.store->used, budget);
        EXPECT_FALSE(memo.recording);
        EXPECT_EQ(memo.buffer, nullptr);
        int32_t kept = 0;
        for (int32_t i = 0; i < memo.store->listCount; ++i) kept += memo.store->lists[i].kept ? memo.store->lists[i].count : 0;
        EXPECT_EQ(kept, budget == starOnly ? starStrokes : 0) << "budget " << budget;
        // With room for the list of lists the sparkle is marked as not
        // fitting, and no later tile tries to record it again.
        if (budget >= lists) {
            ASSERT_GE(memo.store->listCount, 1);
            EXPECT_FALSE(memo.store->lists[0].kept);
        }
        releaseStrokeMemo(memo);
    }
}

TEST(StrokeMemo, AStrokeLightsNoPixelOutsideItsReach) {
    // Strokes of every slant, in both directions, some far outside the
    // area: every pixel a stroke changes lies inside its reach.
    uint32_t seed = 99;
    const auto next = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int n = 0; n < 400; ++n) {
        test_support::RenderArea area(90, 70, 3);
        const float spread = n % 4 == 0 ? 4000.0f : 120.0f;
        const RaySegment s{next(-spread, spread), next(-spread, spread), next(-spread, spread),
                           next(-spread, spread), 2.0f, 1.8f, 2.0f, 2.0f, static_cast<int16_t>(n % 2 + 1)};
        const RayReach reach = rayReach(s);
        const std::vector<uint8_t> before = area.rgb();
        drawRay(s, area.context());
        const std::vector<uint8_t>& after = area.rgb();
        for (int r = 0; r < 70; ++r) {
            for (int col = 0; col < 90; ++col) {
                const size_t i = (static_cast<size_t>(r) * 90 + col) * 3;
                if (after[i] == before[i] && after[i + 1] == before[i + 1] && after[i + 2] == before[i + 2]) continue;
                EXPECT_TRUE(col >= reach.left && col <= reach.right && r >= reach.top && r <= reach.bottom)
                    << "stroke (" << s.x0 << ", " << s.y0 << ") to (" << s.x1 << ", " << s.y1 << ") lit (" << col
                    << ", " << r << ")";
            }
        }
    }
}
