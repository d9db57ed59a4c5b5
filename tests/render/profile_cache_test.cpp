// Profiles kept across tiles give the same bytes as profiles built on every
// tile: recalled in place, or copied back after other elements used the
// arrays, or built again when they do not fit the cache's budget.
#include <gtest/gtest.h>

#include <cstring>

#include "plugin/model/element_defaults.h"
#include "plugin/render/profile_cache.h"
#include "plugin/render/render_context.h"
#include "tests/support/render_area.h"

namespace {

FlareElement element(int16_t type) {
    FlareElement e = {};
    setDefaultElement(type, e);
    return e;
}

// Every renderer that keeps its profile, in variants, each before and
// after other profile users, some twice in a row.
std::vector<FlareElement> keepingLens() {
    FlareElement otherGlow = element(kGlowBall);
    otherGlow.seed3 = 260;  // another gamma: another profile
    otherGlow.position = 0.6f;
    FlareElement ringedGlow = element(kGlowBall);
    ringedGlow.option = 1;
    ringedGlow.anamorphic = 1;
    FlareElement farEllipse = element(kEllipse);
    farEllipse.position = 2.5f;  // strongly squashed
    farEllipse.anamorphic = 1;
    FlareElement smoothDisc = element(kDisc);
    smoothDisc.option = 1;
    smoothDisc.anamorphic = 1;
    FlareElement farCaustic = element(kEllipticalCaustic);
    farCaustic.position = -1.5f;
    FlareElement spread = element(kCircleSpread);
    spread.count = 30;
    FlareElement farRing = element(kFadedRing);
    farRing.position = 2.0f;
    return {element(kGlowBall), element(kDisc),    element(kGlowBall),  otherGlow,          otherGlow,
            element(kFadedRing), ringedGlow,       farEllipse,          element(kEllipse),  smoothDisc,
            farCaustic,         spread,            element(kEllipticalCaustic), farRing,    element(kDisc),
            spread,             element(kGlowBall)};
}

}  // namespace

TEST(ProfileCache, KeptProfilesGiveTheBytesOfProfilesBuiltEveryTime) {
    const std::vector<FlareElement> lens = keepingLens();
    struct Case {
        const char* name;
        size_t budget;  // 0: in place only
    };
    const Case cases[] = {
        {"in place only", 0},
        {"room for every profile", kProfileCacheBudget},
        {"room for a few", 80 * 1024},  // the rest is built on every tile
    };
    ProfileCache cache = {};
    for (const Case& k : cases) {
        for (int16_t planes : {3, 4}) {
            cache = {};
            if (k.budget) {
                ASSERT_TRUE(attachProfileCache(cache, k.budget));
            }
            const auto draw = [&](RenderContext& c) {
                // The whole area is drawn without a cache, the tiles with one
                // kept across them; before each tile the arrays are filled
                // with light, as another element could leave them, so an
                // entry a stamp reads but the cache does not restore shows.
                const bool whole = c.target.tileLeft == 0 && c.target.tileTop == 0 &&
                                   c.target.tileRight == c.settings.width && c.target.tileBottom == c.settings.height;
                c.memos.profileCache = whole ? nullptr : &cache;
                if (!whole) {
                    for (uint8_t* a : {c.scratch.profileR, c.scratch.profileG, c.scratch.profileB}) {
                        std::memset(a, 0xA5, static_cast<size_t>(c.scratch.scratchLength));
                    }
                    forgetProfile(c);
                }
                c.settings.centerX = 90.0f;
                c.settings.centerY = 70.0f;
                for (const FlareElement& e : lens) renderElement(e, c);
                c.memos.profileCache = nullptr;
            };
            EXPECT_TRUE(test_support::sameWholeAndTiled(300, 200, planes, 37, 23, draw))
                << k.name << ", " << planes << " planes";
            if (k.budget == 80 * 1024) {
                EXPECT_LT(cache.store->kept, 20) << "some profiles did not fit";
            } else if (k.budget == kProfileCacheBudget) {
                EXPECT_GE(cache.store->kept, 20) << "every profile kept";
            }
            releaseProfileCache(cache);
        }
    }
}

TEST(ProfileCache, RecallsOnlyTheSameElementPartAndSettings) {
    test_support::RenderArea area(100, 80, 3);
    RenderContext& c = area.context();
    ProfileCache cache = {};
    ASSERT_TRUE(attachProfileCache(cache, kProfileCacheBudget));
    c.memos.profileCache = &cache;
    const FlareElement glow = element(kGlowBall);
    float extent = 0.0f;
    EXPECT_FALSE(recallProfile(glow, c, 0, extent));
    c.scratch.profileR[0] = 7;
    rememberProfile(glow, c, 0, 12.5f, 10);
    EXPECT_TRUE(recallProfile(glow, c, 0, extent));
    EXPECT_EQ(extent, 12.5f);
    EXPECT_FALSE(recallProfile(glow, c, 1, extent)) << "another part of the element";

    // Every field of the element and every setting a profile depends on.
    const struct {
        const char* name;
        void (*change)(FlareElement&, RenderContext&);
    } changes[] = {
        {"element scale", [](FlareElement& e, RenderContext&) { e.scale += 0.01f; }},
        {"element seed", [](FlareElement& e, RenderContext&) { e.seed3 += 1; }},
        {"element name", [](FlareElement& e, RenderContext&) { e.name[5] ^= 1; }},
        {"brightness", [](FlareElement&, RenderContext& k) { k.settings.brightness = 2.0f; }},
        {"red", [](FlareElement&, RenderContext& k) { k.settings.colorR = 0.5f; }},
        {"tint", [](FlareElement&, RenderContext& k) { k.settings.tintB = 0.5f; }},
        {"centre", [](FlareElement&, RenderContext& k) { k.settings.centerY += 1.0f; }},
        {"scale", [](FlareElement&, RenderContext& k) { k.settings.scale = 1.5f; }},
        {"phase", [](FlareElement&, RenderContext& k) { k.settings.phase = 1.0f; }},
        {"width", [](FlareElement&, RenderContext& k) { k.settings.width -= 1; }},
        {"height", [](FlareElement&, RenderContext& k) { k.settings.height -= 1; }},
        {"table", [](FlareElement&, RenderContext& k) { k.target.table += 1; }},
        {"scratch length", [](FlareElement&, RenderContext& k) { k.scratch.scratchLength -= 1; }},
    };
    for (const auto& change : changes) {
        FlareElement e = glow;
        const RenderContext saved = c;
        change.change(e, c);
        EXPECT_FALSE(recallProfile(e, c, 0, extent)) << change.name;
        c = saved;
    }
    EXPECT_TRUE(recallProfile(glow, c, 0, extent));

    // Across other profiles: the kept entries come back, lit and cleared.
    for (uint8_t* a : {c.scratch.profileR, c.scratch.profileG, c.scratch.profileB}) std::memset(a, 0, 10);
    c.scratch.profileR[3] = 200;
    c.scratch.profileB[9] = 5;
    rememberProfile(glow, c, 1, 3.0f, 10);
    FlareElement disc = element(kDisc);
    forgetProfile(c);
    for (uint8_t* a : {c.scratch.profileR, c.scratch.profileG, c.scratch.profileB}) std::memset(a, 0x33, 40);
    rememberProfile(disc, c, 0, 1.0f, 40);
    EXPECT_TRUE(recallProfile(glow, c, 1, extent));
    EXPECT_EQ(extent, 3.0f);
    EXPECT_EQ(c.scratch.profileR[3], 200);
    EXPECT_EQ(c.scratch.profileB[9], 5);
    EXPECT_EQ(c.scratch.profileG[9], 0);
    EXPECT_EQ(c.scratch.profileR[9], 0);
    EXPECT_EQ(c.scratch.profileR[10], 0x33) << "entries past the reach are not touched";
    EXPECT_TRUE(recallProfile(disc, c, 0, extent));
    EXPECT_EQ(c.scratch.profileG[39], 0x33);

    // Forgotten in place: a copy is still there; without copies, nothing.
    forgetProfile(c);
    EXPECT_TRUE(recallProfile(disc, c, 0, extent));
    releaseProfileCache(cache);
    EXPECT_FALSE(recallProfile(disc, c, 0, extent));
    rememberProfile(disc, c, 0, 1.0f, 40);
    EXPECT_TRUE(recallProfile(disc, c, 0, extent)) << "in place";
    forgetProfile(c);
    EXPECT_FALSE(recallProfile(disc, c, 0, extent));
    c.memos.profileCache = nullptr;
}

TEST(ProfileCache, AProfileBeyondTheBudgetIsNotKept) {
    test_support::RenderArea area(300, 80, 3);  // arrays of 17990 entries
    RenderContext& c = area.context();
    ProfileCache cache = {};
    ASSERT_TRUE(attachProfileCache(cache, kProfileCacheBudget));
    ASSERT_TRUE(attachProfileCache(cache, cache.store->bytes + 200 * 1024));  // beside its own table
    c.memos.profileCache = &cache;
    for (uint8_t* a : {c.scratch.profileR, c.scratch.profileG, c.scratch.profileB})
        std::memset(a, 1, static_cast<size_t>(c.scratch.scratchLength));
    const FlareElement glow = element(kGlowBall);
    float extent = 0.0f;
    // Three copies of the whole arrays fit; the fourth does not.
    for (int16_t part = 0; part < 4; ++part) rememberProfile(glow, c, part, 1.0f, c.scratch.scratchLength + 50);
    EXPECT_EQ(cache.store->kept, 3);
    EXPECT_LE(cache.store->bytes, cache.store->budget);
    forgetProfile(c);
    EXPECT_TRUE(recallProfile(glow, c, 2, extent));
    forgetProfile(c);
    EXPECT_FALSE(recallProfile(glow, c, 3, extent));
    // Attaching fails for a budget below the cache's own table: in place only.
    ProfileCache tiny = {};
    EXPECT_FALSE(attachProfileCache(tiny, 1024));
    c.memos.profileCache = &tiny;
    rememberProfile(glow, c, 0, 1.0f, 10);
    EXPECT_TRUE(recallProfile(glow, c, 0, extent));
    forgetProfile(c);
    EXPECT_FALSE(recallProfile(glow, c, 0, extent));
    releaseProfileCache(cache);
    c.memos.profileCache = nullptr;
}
