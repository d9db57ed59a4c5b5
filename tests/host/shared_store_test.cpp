// Workers that share one profile store and one stroke store, each drawing
// bands of its own at the same time, draw the bytes of one render without
// either store; each element's strokes are kept once for all of them.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "plugin/model/element_defaults.h"
#include "plugin/model/element_types.h"
#include "plugin/render/profile_cache.h"
#include "plugin/render/render_context.h"
#include "plugin/render/renderers.h"
#include "plugin/render/stroke_memo.h"
#include "tests/support/render_area.h"

namespace {

constexpr int16_t kWidth = 240;
constexpr int16_t kHeight = 180;

// Every type at its defaults, then the profile keepers and fans larger.
std::vector<FlareElement> sharedLens() {
    std::vector<FlareElement> lens;
    for (const ElementTypeInfo& t : kElementTypes) {
        FlareElement e = {};
        setDefaultElement(t.code, e);
        lens.push_back(e);
    }
    for (int16_t type : {kCircleSpread, kRandomFan, kGlowBall, kSparkle}) {
        FlareElement e = {};
        setDefaultElement(type, e);
        e.count = static_cast<int16_t>(e.count * 2 + 3);
        e.scale *= 1.5f;
        lens.push_back(e);
    }
    return lens;
}

void placeFlare(RenderContext& c) {
    c.settings.centerX = 150.0f;
    c.settings.centerY = 70.0f;
}

// The whole area drawn on one thread without stores.
std::vector<uint8_t> plainRender(const std::vector<FlareElement>& lens, int16_t planes) {
    test_support::RenderArea area(kWidth, kHeight, planes);
    area.fillPattern();
    RenderContext& c = area.context();
    placeFlare(c);
    for (const FlareElement& e : lens) renderElement(e, c);
    return area.rgb();
}

// `threads` threads, each with arrays of its own, draw `bands` bands
// between them (band b on thread b % threads), all starting at once.
std::vector<uint8_t> sharedRender(const std::vector<FlareElement>& lens, int16_t planes, int threads, int bands,
                                  ProfileStore* profiles, StrokeStore* strokes) {
    std::vector<uint8_t> picture(static_cast<size_t>(kWidth) * kHeight * 3);
    std::atomic<int> waiting{threads};
    std::vector<std::thread> workers;
    for (int w = 0; w < threads; ++w) {
        workers.emplace_back([&, w] {
            test_support::RenderArea area(kWidth, kHeight, planes);
            area.fillPattern();
            ProfileCache cache = {};
            shareProfileStore(cache, profiles);
            StrokeMemo memo = makeSharedStrokeMemo(strokes);
            waiting.fetch_sub(1);
            while (waiting.load() > 0) std::this_thread::yield();
            for (int b = w; b < bands; b += threads) {
                const int top = kHeight * b / bands, bottom = kHeight * (b + 1) / bands;
                area.setTile(0, static_cast<int16_t>(top), kWidth, static_cast<int16_t>(bottom));
                RenderContext& c = area.context();
                c.memos.profileCache = &cache;
                c.memos.strokeMemo = &memo;
                placeFlare(c);
                for (const FlareElement& e : lens) renderElement(e, c);
                c.memos.profileCache = nullptr;
                c.memos.strokeMemo = nullptr;
            }
            releaseProfileCache(cache);
            releaseStrokeMemo(memo);
            const std::vector<uint8_t>& mine = area.rgb();
            for (int b = w; b < bands; b += threads) {
                const size_t row = static_cast<size_t>(kWidth) * 3;
                const size_t first = row * static_cast<size_t>(kHeight * b / bands);
                const size_t end = row * static_cast<size_t>(kHeight * (b + 1) / bands);
                std::memcpy(picture.data() + first, mine.data() + first, end - first);
            }
        });
    }
    for (std::thread& t : workers) t.join();
    return picture;
}

}  // namespace

TEST(SharedStores, WorkersDrawingBandsAtOnceGetTheBytesOfOneThread) {
    const std::vector<FlareElement> lens = sharedLens();
    int strokeElements = 0;
    for (const FlareElement& e : lens) strokeElements += findElementRenderer(e.type) && findElementRenderer(e.type)->onlyStrokes ? 1 : 0;
    struct Case {
        int threads, bands;
        int16_t planes;
        size_t profileBudget;  // 0: no profile store, in place only
    };
    const Case cases[] = {
        {8, 24, 4, kSharedProfileStoreBudget},
        {5, 45, 3, kSharedProfileStoreBudget},
        {6, 12, 3, 0},
        {4, 16, 4, 96 * 1024},  // room for a few profiles: the rest built in every band
    };
    for (const Case& k : cases) {
        const std::vector<uint8_t> plain = plainRender(lens, k.planes);
        ProfileStore* profiles = k.profileBudget ? makeProfileStore(k.profileBudget) : nullptr;
        StrokeStore* strokes = makeStrokeStore(size_t(16) << 20);
        ASSERT_NE(strokes, nullptr);
        // The second time the stores are full already: every worker recalls.
        for (int round = 0; round < 2; ++round) {
            EXPECT_TRUE(sharedRender(lens, k.planes, k.threads, k.bands, profiles, strokes) == plain)
                << k.threads << " threads, " << k.bands << " bands, " << k.planes << " planes, round " << round;
        }
        EXPECT_EQ(strokes->listCount, strokeElements) << "each element's strokes are recorded once";
        for (int32_t i = 0; i < strokes->listCount; ++i) EXPECT_TRUE(strokes->lists[i].kept);
        if (profiles) {
            EXPECT_GT(profiles->kept, 0);
        }
        releaseProfileStore(profiles);
        releaseStrokeStore(strokes);
    }
}
