// A profile kept from tile to tile gives the same bytes as one built on
// every tile, also when other profiles are built in the same arrays in
// between (the memo must then be forgotten, or the kept copy restored).
#include <gtest/gtest.h>

#include "plugin/model/element_defaults.h"
#include "plugin/render/profile_memo.h"
#include "plugin/render/render_context.h"
#include "tests/support/render_area.h"

namespace {

FlareElement element(int16_t type) {
    FlareElement e = {};
    setDefaultElement(type, e);
    return e;
}

}  // namespace

TEST(ProfileMemo, KeptProfilesGiveTheBytesOfProfilesBuiltEveryTime) {
    FlareElement otherGlow = element(kGlowBall);
    otherGlow.seed3 = 260;  // another gamma: another profile
    otherGlow.position = 0.6f;
    FlareElement ringedGlow = element(kGlowBall);
    ringedGlow.option = 1;
    ringedGlow.anamorphic = 1;
    // The same glow before and after other profile users (a disc, a ring;
    // the last element also comes before the first of the next tile), and
    // a glow twice in a row.
    const FlareElement lens[] = {element(kGlowBall),  element(kDisc), element(kGlowBall), otherGlow, otherGlow,
                                 element(kFadedRing), ringedGlow,     element(kDisc)};
    ProfileMemo memo = {};
    const auto draw = [&](RenderContext& c) {
        // The whole area is drawn without a memo, the tiles with one kept
        // across them.
        const bool whole = c.tileLeft == 0 && c.tileTop == 0 && c.tileRight == c.width && c.tileBottom == c.height;
        c.profileMemo = whole ? nullptr : &memo;
        c.centerX = 90.0f;
        c.centerY = 70.0f;
        for (const FlareElement& e : lens) renderElement(e, c);
        c.profileMemo = nullptr;
    };
    for (bool withStore : {false, true}) {
        for (int16_t planes : {3, 4}) {
            memo = {};
            // The area's arrays have 60 * 300 - 10 entries.
            if (withStore) ASSERT_TRUE(attachProfileStore(memo, 60 * 300 - 10));
            EXPECT_TRUE(test_support::sameWholeAndTiled(300, 200, planes, 37, 23, draw))
                << planes << " planes, " << (withStore ? "with" : "without") << " a store";
            releaseProfileStore(memo);
        }
    }
}

TEST(ProfileMemo, IsRecalledOnlyForTheSameElementAndSettings) {
    test_support::RenderArea area(100, 80, 3);
    RenderContext& c = area.context();
    ProfileMemo memo = {};
    c.profileMemo = &memo;
    const FlareElement glow = element(kGlowBall);
    float extent = 0.0f;
    EXPECT_FALSE(recallProfile(glow, c, extent));
    rememberProfile(glow, c, 12.5f);
    EXPECT_TRUE(recallProfile(glow, c, extent));
    EXPECT_EQ(extent, 12.5f);
    FlareElement moved = glow;
    moved.scale += 0.01f;
    EXPECT_FALSE(recallProfile(moved, c, extent));
    c.brightness = 2.0f;
    EXPECT_FALSE(recallProfile(glow, c, extent));
    c.brightness = 1.0f;
    EXPECT_TRUE(recallProfile(glow, c, extent));
    forgetProfile(c);
    EXPECT_FALSE(recallProfile(glow, c, extent));
    c.profileMemo = nullptr;
}
