// The Start selector's run: one pass or 640 x 640 tiles (several rows of
// tiles a request for a host with room), progress, abort, errors, the
// dialog rule and the clean-up.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "plugin/host/render_driver.h"
#include "plugin/model/filter_parameters.h"
#include "tests/support/host_fixtures.h"

namespace {

bool isEmptyRect(const Rect& r) { return r.top == 0 && r.left == 0 && r.bottom == 0 && r.right == 0; }

std::vector<Rect> requests(const PluginHost& host) {
    std::vector<Rect> rects;
    for (const HostEvent& e : host.events())
        if (e.kind == HostEvent::advanceState) rects.push_back(e.outRect);
    return rects;
}

// A host holding a block whose dialog is no longer due: a repeated run.
// Unless told otherwise, the host has room for one tile at a time.
struct RepeatRun {
    explicit RepeatRun(int width, int height, int16_t planes = 3, int32_t maxSpace = kTileSizedMaxSpace)
        : host(linkedEntryPoint()) {
        host.maxSpace = maxSpace;
        host.setImage(patternImage(width, height, planes));
        host.call(filterSelectorParameters);
        params().showDialog = 0;
    }
    FilterParameters& params() { return *static_cast<FilterParameters*>(host.parameters()); }
    PluginHost host;
};

}  // namespace

struct TilingCase {
    int width, height;
    std::vector<Rect> expected;  // top, left, bottom, right
};

class DriverTiling : public ::testing::TestWithParam<TilingCase> {};

TEST_P(DriverTiling, RequestsTheAreaInOnePieceOrInTiles) {
    const TilingCase& c = GetParam();
    RepeatRun run(c.width, c.height);
    EXPECT_EQ(run.host.runFilter(false), 0);
    const std::vector<Rect> got = requests(run.host);
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].top, c.expected[i].top) << i;
        EXPECT_EQ(got[i].left, c.expected[i].left) << i;
        EXPECT_EQ(got[i].bottom, c.expected[i].bottom) << i;
        EXPECT_EQ(got[i].right, c.expected[i].right) << i;
    }
    EXPECT_TRUE(isEmptyRect(run.host.record().inRect));
    EXPECT_TRUE(isEmptyRect(run.host.record().outRect));
    // Renderers draw nothing yet on an empty lens: the copy must be exact.
}

INSTANTIATE_TEST_SUITE_P(
    Areas, DriverTiling,
    ::testing::Values(TilingCase{640, 640, {{0, 0, 640, 640}}},
                      TilingCase{641, 640, {{0, 0, 640, 640}, {0, 640, 640, 641}}},
                      TilingCase{1000, 400, {{0, 0, 400, 1000}}},
                      TilingCase{1280, 1300,
                                 {{0, 0, 640, 640},
                                  {0, 640, 640, 1280},
                                  {640, 0, 1280, 640},
                                  {640, 640, 1280, 1280},
                                  {1280, 0, 1300, 640},
                                  {1280, 640, 1300, 1280}}}));

TEST(Driver, TilesAreAskedInsideTheFilteredAreaWhereverItLies) {
    RepeatRun run(900, 700);
    run.host.setFilterRect({10, 20, 690, 880});  // 860 x 680: 2 x 2 tiles
    ASSERT_EQ(run.host.runFilter(false), 0);
    const std::vector<Rect> got = requests(run.host);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[1].left, 660);
    EXPECT_EQ(got[1].right, 880);
    EXPECT_EQ(got[3].top, 650);
    EXPECT_EQ(got[3].bottom, 690);
}

TEST(Driver, ReportsProgressBeforeEachTile) {
    RepeatRun run(1280, 1300);
    ASSERT_EQ(run.host.runFilter(false), 0);
    // advance, abort query, progress: per tile, in that order.
    std::vector<int> progressDone;
    int advancesBefore = 0;
    for (const HostEvent& e : run.host.events()) {
        if (e.kind == HostEvent::advanceState) ++advancesBefore;
        if (e.kind == HostEvent::progress) {
            EXPECT_EQ(e.total, 6);
            EXPECT_EQ(e.done + 1, advancesBefore) << "progress " << e.done << " not right after its tile's request";
            progressDone.push_back(e.done);
        }
    }
    EXPECT_EQ(progressDone, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(Driver, OnePassReportsNoProgress) {
    RepeatRun run(640, 640);
    // Whether a piece asks about an abort depends on how long it takes (a
    // loaded machine can make even an empty lens slow), so only progress is
    // checked here.
    run.params().lens.count = 0;
    ASSERT_EQ(run.host.runFilter(false), 0);
    for (const HostEvent& e : run.host.events()) EXPECT_NE(e.kind, HostEvent::progress);
}

TEST(Driver, AbortOnTheFirstTileEndsWithSuccessAndNothingRendered) {
    RepeatRun run(700, 700);
    run.host.abortOnQuery = 0;
    run.host.outputFill = 0xAB;  // what the host offers as destination
    const HostImage before = run.host.image();
    EXPECT_EQ(run.host.runFilter(false), 0);
    EXPECT_EQ(requests(run.host).size(), 1u);
    // The delivered tile was neither copied nor rendered: the host writes
    // back what it offered.
    EXPECT_EQ(run.host.image().pixels[0], 0xAB);
    EXPECT_EQ(run.host.image().pixels[(700 * 700 - 1) * 3], before.pixels[(700 * 700 - 1) * 3]);
    EXPECT_TRUE(isEmptyRect(run.host.record().outRect));
}

TEST(Driver, AdvanceStateErrorIsPassedThroughAndStopsTheTiles) {
    RepeatRun run(1300, 700);  // 3 x 2 tiles
    run.host.failAdvanceOnCall = 2;
    run.host.advanceFailure = -1234;
    EXPECT_EQ(run.host.runFilter(false), -1234);
    EXPECT_EQ(requests(run.host).size(), 3u);
    EXPECT_TRUE(isEmptyRect(run.host.record().inRect));
    EXPECT_TRUE(isEmptyRect(run.host.record().outRect));
}

TEST(Driver, MissingServicesEndTheRunQuietly) {
    {
        RepeatRun run(50, 50);
        run.host.services.advanceState = false;
        EXPECT_EQ(run.host.runFilter(false), 1);
        EXPECT_TRUE(requests(run.host).empty());
    }
    {
        // The dialog is due and the host cannot display pixels.
        RepeatRun run(50, 50);
        run.params().showDialog = 1;
        run.host.services.displayPixels = false;
        EXPECT_EQ(run.host.runFilter(false), 1);
        EXPECT_EQ(run.params().showDialog, 1);
        EXPECT_TRUE(requests(run.host).empty());
    }
    {
        // A repeated run does not need displayPixels, abortProc or progressProc.
        RepeatRun run(700, 100);
        run.host.services.displayPixels = false;
        run.host.services.abortProc = false;
        run.host.services.progressProc = false;
        EXPECT_EQ(run.host.runFilter(false), 0);
    }
}

TEST(Driver, DialogThatCannotBeShownEndsTheRunAndClearsTheFlag) {
    RepeatRun run(50, 50);
    run.params().showDialog = 1;
    EXPECT_EQ(run.host.runFilter(false), 1);
    EXPECT_EQ(run.params().showDialog, 0);
    EXPECT_TRUE(requests(run.host).empty());
    // The next run without Parameters renders at once.
    EXPECT_EQ(run.host.runFilter(false), 0);
}

TEST(Driver, EmptySlotRendersWithANewDefaultBlockWithoutTheDialog) {
    PluginHost host(linkedEntryPoint());
    host.setImage(patternImage(30, 20, 3));
    EXPECT_EQ(host.runFilter(false), 0);
    ASSERT_NE(host.parameters(), nullptr);
    const FilterParameters& p = *static_cast<FilterParameters*>(host.parameters());
    EXPECT_EQ(p.showDialog, 0);
    EXPECT_EQ(p.lens.count, 3);
    EXPECT_EQ(p.brightness, 100.0f);
}

TEST(Driver, ForeignBlockIsLeftAloneAndTheDefaultsRender) {
    RepeatRun run(30, 20);
    for (int32_t count : {-1, 101, 0x7FFFFFFF}) {
        run.params().lens.count = count;
        EXPECT_EQ(run.host.runFilter(false), 0) << count;
        EXPECT_EQ(run.params().lens.count, count) << "the foreign block was changed";
    }
}

TEST(Driver, EmptyFilteredAreaFinishesWithoutRequests) {
    RepeatRun run(30, 20);
    run.host.setFilterRect({5, 5, 5, 25});
    EXPECT_EQ(run.host.runFilter(false), 0);
    EXPECT_TRUE(requests(run.host).empty());
}

// The render set-up only reads the block; the driver stores a black colour
// as white wherever a run takes the block's colour (the one pass once its
// piece is delivered, the tiles before the first request), and nowhere else.
TEST(Driver, BlackIsStoredAsWhiteWhereTheRunTakesTheColor) {
    struct Case {
        const char* what;
        int width, height;
        int failAdvanceOnCall;
        bool dialogDue, advanceState;
        uint16_t red;  // green and blue are 0
        int16_t result;
        uint16_t stored[3];
    };
    const Case cases[] = {
        {"one pass", 300, 200, -1, false, true, 0, 0, {65535, 65535, 65535}},
        {"tiles", 700, 650, -1, false, true, 0, 0, {65535, 65535, 65535}},
        {"tiles, first request fails", 700, 650, 0, false, true, 0, -1234, {65535, 65535, 65535}},
        {"one pass, request fails", 300, 200, 0, false, true, 0, -1234, {0, 0, 0}},
        {"dialog cannot be shown", 300, 200, -1, true, true, 0, 1, {0, 0, 0}},
        {"no advanceState", 300, 200, -1, false, false, 0, 1, {0, 0, 0}},
        {"a colour is kept", 700, 650, -1, false, true, 10, 0, {10, 0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        RepeatRun run(k.width, k.height);
        run.params().flareRed = k.red;
        run.params().flareGreen = run.params().flareBlue = 0;
        run.params().showDialog = k.dialogDue ? 1 : 0;
        run.host.failAdvanceOnCall = k.failAdvanceOnCall;
        run.host.advanceFailure = -1234;
        run.host.services.advanceState = k.advanceState;
        EXPECT_EQ(run.host.runFilter(false), k.result);
        EXPECT_EQ(run.params().flareRed, k.stored[0]);
        EXPECT_EQ(run.params().flareGreen, k.stored[1]);
        EXPECT_EQ(run.params().flareBlue, k.stored[2]);
    }
}

TEST(Driver, RunOverAnEmptyLensLeavesEveryPlaneAsItWas) {
    for (int16_t planes : {1, 2, 3, 4, 5}) {
        for (int width : {300, 700}) {
            RepeatRun run(width, 650, planes);
            run.params().lens.count = 0;
            run.host.outputFill = 0x5A;  // the plug-in must copy every byte itself
            const HostImage before = run.host.image();
            ASSERT_EQ(run.host.runFilter(false), 0) << planes;
            EXPECT_EQ(run.host.image().pixels, before.pixels) << planes << " planes, width " << width;
        }
    }
}

// A caller's memory in place of the host's image (the GEGL operation's
// way): the same bytes as a run over the image, though the destination
// starts as garbage, and the source is only read; or one memory as both.
TEST(Driver, RunOverHeldMemoryGivesTheImageRunsBytes) {
    for (int16_t planes : {3, 4}) {
        for (int width : {300, 700}) {
            for (int32_t maxSpace : {kTileSizedMaxSpace, 256 << 20}) {
                RepeatRun run(width, 650, planes, maxSpace);
                ASSERT_EQ(run.host.runFilter(false), 0);
                const std::vector<uint8_t> expected = run.host.image().pixels;
                const std::vector<uint8_t> source = patternImage(width, 650, planes).pixels;
                std::vector<uint8_t> held = source, destination(source.size(), 0x5A);
                run.host.setImageMemory(width, 650, planes, held.data(), destination.data());
                ASSERT_EQ(run.host.runFilter(false), 0);
                EXPECT_EQ(destination, expected) << planes << " planes, width " << width << ", room " << maxSpace;
                EXPECT_EQ(held, source) << "the source was written";
                run.host.setImageMemory(width, 650, planes, held.data(), held.data());
                ASSERT_EQ(run.host.runFilter(false), 0);
                EXPECT_EQ(held, expected) << "in one memory: " << planes << " planes, width " << width;
            }
        }
    }
}

TEST(CopySourceToDest, CopiesPlanesBytesPerPixelWithTheHostsStrides) {
    for (int16_t planes : {3, 4}) {
        const int columns = 5, rows = 3, inRowBytes = 40, outRowBytes = 36;
        std::vector<uint8_t> in(inRowBytes * rows), out(outRowBytes * rows, 0xEE);
        for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint8_t>(i);
        FilterRecord record = {};
        record.planes = planes;
        record.inLoPlane = 0;
        record.inHiPlane = static_cast<int16_t>(planes - 1);
        record.outRect = {10, 20, static_cast<int16_t>(10 + rows), static_cast<int16_t>(20 + columns)};
        record.inData = in.data();
        record.inRowBytes = inRowBytes;
        record.outData = out.data();
        record.outRowBytes = outRowBytes;
        copySourceToDest(record);
        for (int r = 0; r < rows; ++r) {
            for (int b = 0; b < outRowBytes; ++b) {
                const uint8_t expected = b < columns * planes ? in[r * inRowBytes + b] : 0xEE;
                ASSERT_EQ(out[r * outRowBytes + b], expected) << planes << " planes, row " << r << " byte " << b;
            }
        }
    }
}
