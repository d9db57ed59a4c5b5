// Tiled runs on workers for a host with room: whole rows of tiles a
// request, each tile still announced (abort query, then progress) and an
// abort leaving every tile from the first unfinished one on as the source.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "plugin/host/request_plan.h"
#include "plugin/model/filter_parameters.h"
#include "pluginhost/plugin_module.h"
#include "tests/support/host_fixtures.h"

namespace {

void setRenderThreads(int32_t count) { loadPluginModule("").setRenderThreads(count); }

// Three workers for the test's runs; the default (every hardware thread)
// again afterwards.
struct ThreeWorkers {
    ThreeWorkers() { setRenderThreads(3); }
    ~ThreeWorkers() { setRenderThreads(0); }
};

struct RoomyRun {
    RoomyRun(int width, int height, int32_t maxSpace) : host(linkedEntryPoint()) {
        host.maxSpace = maxSpace;
        host.setImage(patternImage(width, height, 3));
        host.call(filterSelectorParameters);
        static_cast<FilterParameters*>(host.parameters())->showDialog = 0;
    }
    std::vector<Rect> requests() const {
        std::vector<Rect> rects;
        for (const HostEvent& e : host.events())
            if (e.kind == HostEvent::advanceState) rects.push_back(e.outRect);
        return rects;
    }
    PluginHost host;
};

// Room for the buffers of `rows` rows of tiles of a width-pixel RGB area,
// twice over.
int32_t roomFor(int rows, int width) { return rows * width * 640 * 3 * 2 * 2; }

bool sameRect(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

}  // namespace

TEST(RequestPlan, RowsOfTilesFitHalfOfMaxSpaceAndAreSharedEvenly) {
    struct Case {
        int32_t maxSpace;
        int width, height, planes, rows;
    };
    const int32_t row4000 = 4000 * 640 * 3 * 2;  // one row of tiles at 4000 RGB pixels
    for (const Case c : {Case{0, 4000, 3000, 3, 0}, Case{-5, 4000, 3000, 3, 0},
                         Case{2 * row4000 - 1, 4000, 3000, 3, 0},   // not one row with the margin
                         Case{2 * row4000, 4000, 3000, 3, 1},       // just one
                         Case{256 << 20, 4000, 3000, 3, 5},         // the whole area
                         Case{256 << 20, 8000, 6000, 3, 4},         // 10 rows, 4 fit: 3 requests
                         Case{6 * 8000 * 640 * 3 * 2, 8000, 6000, 3, 3},  // 3 fit: 4 requests
                         Case{2 * 5 * 8000 * 640 * 4 * 2, 8000, 6000, 4, 5},  // 5 fit: 2 requests of 5
                         Case{kTileSizedMaxSpace, 1280, 1300, 3, 0}, Case{kTileSizedMaxSpace, 641, 640, 3, 0}})
        EXPECT_EQ(tileRowsPerRequest(c.maxSpace, c.width, c.height, c.planes, 640), c.rows)
            << c.maxSpace << " for " << c.width << " x " << c.height << " x " << c.planes;
    // 7 rows of tiles, 4 fit: requests of 4 and 3 rows.
    EXPECT_EQ(tileRowsPerRequest(2 * 4 * 1000 * 640 * 3 * 2, 1000, 7 * 640, 3, 640), 4);
    // 9 rows, 4 fit: three requests of 3 rows rather than 4, 4, 1.
    EXPECT_EQ(tileRowsPerRequest(2 * 4 * 1000 * 640 * 3 * 2, 1000, 9 * 640, 3, 640), 3);
}

TEST(Driver, RoomyHostsAreAskedForWholeRowsOfTilesOneThreadForTiles) {
    const ThreeWorkers workers;
    {
        RoomyRun run(1280, 1300, roomFor(2, 1280));
        ASSERT_EQ(run.host.runFilter(false), 0);
        const std::vector<Rect> got = run.requests();
        ASSERT_EQ(got.size(), 2u);
        EXPECT_TRUE(sameRect(got[0], Rect{0, 0, 1280, 1280}));
        EXPECT_TRUE(sameRect(got[1], Rect{1280, 0, 1300, 1280}));
    }
    {
        // Inside a filtered area that does not start at the corner.
        RoomyRun run(900, 700, 256 << 20);
        run.host.setFilterRect({10, 20, 690, 880});
        ASSERT_EQ(run.host.runFilter(false), 0);
        const std::vector<Rect> got = run.requests();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_TRUE(sameRect(got[0], Rect{10, 20, 690, 880}));
    }
    setRenderThreads(1);  // no workers: a tile a request, as for any host
    RoomyRun run(1280, 1300, 256 << 20);
    ASSERT_EQ(run.host.runFilter(false), 0);
    EXPECT_EQ(run.requests().size(), 6u);
}

TEST(Driver, EveryTileIsAskedAboutAndReportedInOrder) {
    const ThreeWorkers workers;
    RoomyRun run(1280, 1300, roomFor(2, 1280));
    ASSERT_EQ(run.host.runFilter(false), 0);
    std::vector<int> progressDone;
    bool queried = false;
    for (const HostEvent& e : run.host.events()) {
        if (e.kind == HostEvent::abortQuery) queried = true;
        if (e.kind != HostEvent::progress) continue;
        EXPECT_EQ(e.total, 6);
        EXPECT_TRUE(queried) << "no abort query before tile " << e.done;
        queried = false;
        progressDone.push_back(e.done);
    }
    EXPECT_EQ(progressDone, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(Driver, AnAbortLeavesTheTilesFromTheFirstUnfinishedOneAsTheSource) {
    const ThreeWorkers workers;
    const int size = 1300;  // 3 x 3 tiles in one request
    RoomyRun whole(size, size, 256 << 20);
    ASSERT_EQ(whole.host.runFilter(false), 0);
    for (int query = 1; query < 9; query += 3) {
        RoomyRun run(size, size, 256 << 20);
        run.host.abortOnQuery = query;
        const HostImage source = run.host.image();
        ASSERT_EQ(run.host.runFilter(false), 0);
        EXPECT_EQ(run.requests().size(), 1u);
        int reported = 0;
        for (const HostEvent& e : run.host.events()) reported += e.kind == HostEvent::progress;
        EXPECT_LE(reported, query);
        // Each tile is as the whole run drew it or as the source, the drawn
        // ones first, and none from the first unreported one on is drawn.
        bool sourceSeen = false;
        for (int t = 0; t < 9; ++t) {
            bool drawn = true, plain = true;
            for (int y = t / 3 * 640; y < std::min(size, t / 3 * 640 + 640); ++y) {
                const size_t at = (static_cast<size_t>(y) * size + t % 3 * 640) * 3;
                const size_t bytes = static_cast<size_t>(std::min(640, size - t % 3 * 640)) * 3;
                for (size_t i = at; i < at + bytes; ++i) {
                    drawn = drawn && run.host.image().pixels[i] == whole.host.image().pixels[i];
                    plain = plain && run.host.image().pixels[i] == source.pixels[i];
                }
            }
            EXPECT_TRUE(drawn || plain) << "query " << query << ": tile " << t << " half drawn";
            if (sourceSeen || t >= reported) EXPECT_TRUE(plain) << "query " << query << ": tile " << t;
            sourceSeen = sourceSeen || !drawn;
        }
        EXPECT_TRUE(sourceSeen) << "query " << query << ": nothing left as the source";
    }
}

TEST(Driver, AnAbortOnTheFirstTileLeavesTheRequestUntouched) {
    const ThreeWorkers workers;
    RoomyRun run(700, 700, 256 << 20);
    run.host.abortOnQuery = 0;
    run.host.outputFill = 0xAB;
    EXPECT_EQ(run.host.runFilter(false), 0);
    EXPECT_EQ(run.requests().size(), 1u);
    for (uint8_t byte : run.host.image().pixels) ASSERT_EQ(byte, 0xAB);
}

TEST(Driver, AnAdvanceStateErrorStopsTheRows) {
    const ThreeWorkers workers;
    RoomyRun run(1300, 1300, roomFor(1, 1300));  // a row of tiles a request
    run.host.failAdvanceOnCall = 1;
    run.host.advanceFailure = -1234;
    EXPECT_EQ(run.host.runFilter(false), -1234);
    const std::vector<Rect> got = run.requests();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(sameRect(got[0], Rect{0, 0, 640, 1300}));
    const Rect none{0, 0, 0, 0};
    EXPECT_TRUE(sameRect(run.host.record().outRect, none));
    EXPECT_TRUE(sameRect(run.host.record().inRect, none));
}
