// Start on worker threads: the same bytes as one thread for any number of
// workers, no thread left behind on any way out of the run, and an abort
// that arrives while a long piece renders.
#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "plugin/model/element_defaults.h"
#include "plugin/model/element_types.h"
#include "plugin/model/filter_parameters.h"
#include "pluginhost/plugin_module.h"
#include "tests/render/field_extremes.h"
#include "tests/support/host_fixtures.h"

namespace {

using Configure = std::function<void(FilterParameters&)>;

void setRenderThreads(int32_t count) { loadPluginModule("").setRenderThreads(count); }

// Restores the default (every hardware thread) after each test.
class Threads : public ::testing::Test {
protected:
    void TearDown() override { setRenderThreads(0); }
};

// Threads of this process, from the kernel's list.
int threadsNow() {
    int n = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') ++n;
        closedir(dir);
    }
    return n;
}

// Unless told otherwise, the host has room for one tile at a time.
struct HostRun {
    HostRun(int width, int height, int16_t planes, int32_t maxSpace = kTileSizedMaxSpace) : host(linkedEntryPoint()) {
        host.maxSpace = maxSpace;
        host.setImage(patternImage(width, height, planes));
        host.call(filterSelectorParameters);
        params().showDialog = 0;
    }
    FilterParameters& params() { return *static_cast<FilterParameters*>(host.parameters()); }
    int requests() const {
        int n = 0;
        for (const HostEvent& e : host.events()) n += e.kind == HostEvent::advanceState;
        return n;
    }
    PluginHost host;
};

std::vector<uint8_t> render(int threads, int width, int height, int16_t planes, const Configure& configure,
                            int32_t maxSpace = kTileSizedMaxSpace) {
    setRenderThreads(threads);
    HostRun run(width, height, planes, maxSpace);
    if (configure) configure(run.params());
    const int16_t result = run.host.runFilter(false);
    std::vector<uint8_t> bytes = run.host.image().pixels;
    bytes.push_back(static_cast<uint8_t>(result));
    bytes.push_back(static_cast<uint8_t>(result >> 8));
    return bytes;
}

void everyType(FilterParameters& p) {
    p.lens.count = 0;
    for (const ElementTypeInfo& t : kElementTypes) setDefaultElement(t.code, p.lens.elements[p.lens.count++]);
    p.centerFracX = 0.3f;
    p.centerFracY = 0.35f;
}

// Every type with one of the extreme field sets, anamorphic on every other.
Configure extremes(const field_extremes::Variant& v) {
    return [&v](FilterParameters& p) {
        everyType(p);
        for (int i = 0; i < p.lens.count; ++i) {
            v.change(p.lens.elements[i]);
            p.lens.elements[i].anamorphic = static_cast<uint8_t>(i & 1);
        }
        p.centerFracX = 0.1f;
        p.centerFracY = 0.8f;
    };
}

struct Area {
    int width, height;
    int16_t planes;
    const char* name;
};

// One pass (with an odd height, so bands differ by a row) and tiled, in
// 3 and 4 planes; the tiled areas end in partial tiles.
const Area kAreas[] = {{480, 347, 3, "one pass, RGB"},
                       {330, 250, 4, "one pass, 4 planes"},
                       {1000, 700, 3, "tiled, RGB"},
                       {700, 900, 4, "tiled, 4 planes"}};

// Our host's own maxSpace: room for whole areas of a few million pixels.
constexpr int32_t kRoomyMaxSpace = 256 << 20;

// One thread against 2, 3, 7 and every hardware thread, for a host with
// room for one tile at a time and, for tiled areas, for one with room.
testing::AssertionResult sameForEveryThreadCount(const Area& a, const Configure& configure,
                                                 std::initializer_list<int32_t> maxSpaces = {kTileSizedMaxSpace,
                                                                                             kRoomyMaxSpace}) {
    const std::vector<uint8_t> one = render(1, a.width, a.height, a.planes, configure);
    for (int32_t maxSpace : maxSpaces) {
        for (int threads : {2, 3, 7, 0}) {
            const std::vector<uint8_t> many = render(threads, a.width, a.height, a.planes, configure, maxSpace);
            if (many == one) continue;
            size_t i = 0;
            while (i < one.size() && one[i] == many[i]) ++i;
            return testing::AssertionFailure()
                   << a.name << ", " << (threads ? std::to_string(threads) : "all") << " threads, maxSpace "
                   << maxSpace << ": byte " << i << " of " << one.size() << " differs";
        }
        if (int64_t(a.width) * a.height <= 409600) break;  // one pass: maxSpace changes nothing
    }
    return testing::AssertionSuccess();
}

}  // namespace

TEST_F(Threads, DefaultAndEveryTypeLensAreTheSameBytesOnAnyNumberOfThreads) {
    for (const Area& a : kAreas) {
        EXPECT_TRUE(sameForEveryThreadCount(a, {})) << "default lens";
        EXPECT_TRUE(sameForEveryThreadCount(a, everyType)) << "every type";
    }
}

// A glow's rows far below its centre, in bands whose offset from it lies
// in another power of two than its tile's: the float offset must round as
// it does for the whole tile.
TEST_F(Threads, AGlowFarFromItsCenterRoundsAsInItsTile) {
    const Configure configure = [](FilterParameters& p) {
        p.centerFracX = 0.7f;
        p.centerFracY = 0.3f;  // 450 plus one float step: a bit that rounds away past 512 rows
    };
    EXPECT_TRUE(sameForEveryThreadCount({2000, 1500, 3, "tiled, RGB"}, configure));
}

// Many tiles in one request: the workers split each tile into fewer bands
// than a tile alone gets, in another split for every thread count.
TEST_F(Threads, RowsOfTilesInOneRequestAreTheBytesOfSingleTiles) {
    EXPECT_TRUE(sameForEveryThreadCount({1920, 1300, 3, "3 x 3 tiles, RGB"}, {}, {kRoomyMaxSpace}));
    EXPECT_TRUE(sameForEveryThreadCount({1600, 1300, 4, "3 x 3 tiles, 4 planes"}, everyType, {kRoomyMaxSpace}));
    // Two requests of a row of tiles each, for a host with room for one.
    const Area rows{1400, 1000, 3, "3 x 2 tiles, RGB"};
    const std::vector<uint8_t> one = render(1, rows.width, rows.height, rows.planes, everyType);
    EXPECT_TRUE(render(0, rows.width, rows.height, rows.planes, everyType, 2 * rows.width * 640 * 3 * 2) == one);
}

TEST_F(Threads, ExtremeFieldsAreTheSameBytesOnAnyNumberOfThreads) {
    // A small area (four bands), since some of these fields make their
    // element slow.
    const Area small{128, 64, 4, "one pass, 4 planes"};
    for (const field_extremes::Variant& v : field_extremes::kVariants) {
        EXPECT_TRUE(sameForEveryThreadCount(small, extremes(v))) << v.name;
    }
}

TEST_F(Threads, GrayImagesAreTheSameBytesOnAnyNumberOfThreads) {
    for (int16_t planes : {1, 2})
        EXPECT_TRUE(sameForEveryThreadCount({700, 620, planes, "tiled, gray"}, everyType)) << planes;
}

// Every way out of a run with workers: nothing more requested, the result
// as on one thread, and no thread left behind.
TEST_F(Threads, EveryEarlyEndJoinsTheWorkers) {
    // A first run with workers, so threads of the runtime's own (a
    // sanitizer's) are already there.
    render(0, 700, 700, 3, {});
    const int before = threadsNow();
    for (int threads : {1, 0}) {
        setRenderThreads(threads);
        {
            HostRun run(1300, 1300, 3);  // 3 x 3 tiles; abort once the fifth is delivered
            run.host.abortFromRequest = 5;
            EXPECT_EQ(run.host.runFilter(false), 0);
            EXPECT_EQ(run.requests(), 5);
            EXPECT_EQ(threadsNow(), before) << threads << " threads, abort";
        }
        {
            HostRun run(1300, 1300, 3);
            run.host.failAdvanceOnCall = 4;
            run.host.advanceFailure = -4321;
            EXPECT_EQ(run.host.runFilter(false), -4321);
            EXPECT_EQ(run.requests(), 5);
            EXPECT_EQ(threadsNow(), before) << threads << " threads, advanceState error";
        }
        {
            // A host call-back that throws: the entry point turns it into a
            // result, after the workers are gone.
            HostRun run(1300, 1300, 3);
            run.host.onProgress = [](int32_t done, int32_t) {
                if (done == 4) throw std::runtime_error("host failure");
            };
            EXPECT_EQ(run.host.runFilter(false), memFullErr);
            EXPECT_EQ(run.requests(), 5);
            EXPECT_EQ(threadsNow(), before) << threads << " threads, exception";
        }
        {
            HostRun run(1000, 700, 3);
            EXPECT_EQ(run.host.runFilter(false), 0);
            EXPECT_EQ(threadsNow(), before) << threads << " threads, finished run";
        }
    }
}

// A piece that takes seconds on one thread: the host is asked about an
// abort while it renders, and an abort ends the run soon with result 0,
// nothing more requested and the piece left as the plain source.
TEST_F(Threads, AbortArrivesDuringALongPiece) {
    // Fans of their own seeds, so that no element shares another's strokes,
    // and heavy enough that the piece outlasts several polls on every core.
    const auto fans = [](int count) {
        return [count](FilterParameters& p) {
            p.lens.count = count;
            for (int i = 0; i < kMaxLensElements; ++i) {
                FlareElement& e = p.lens.elements[i];
                setDefaultElement(kRandomFan, e);
                e.seed1 = static_cast<int16_t>(4 + i);
                e.count = 40;
            }
        };
    };
    const auto timed = [](HostRun& run) {
        const auto start = std::chrono::steady_clock::now();
        const int16_t result = run.host.runFilter(false);
        EXPECT_EQ(result, 0);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    struct Case {
        int width, height, abortQuery;
    };
    // One pass (no abort query between tiles), and the first of 2 tiles
    // (its between-tiles query answered no, the next one yes).
    for (const Case c : {Case{640, 640, 0}, Case{700, 640, 1}}) {
        for (int threads : {1, 0}) {
            setRenderThreads(threads);
            // What 5 of the 100 elements cost here, in this build.
            HostRun few(c.width, c.height, 3);
            fans(5)(few.params());
            const double fewSeconds = timed(few);

            HostRun run(c.width, c.height, 3);
            fans(100)(run.params());
            run.host.abortOnQuery = c.abortQuery;
            const HostImage source = run.host.image();
            const double seconds = timed(run);
            EXPECT_EQ(run.requests(), 1) << threads;
            int queries = 0;
            for (const HostEvent& e : run.host.events()) queries += e.kind == HostEvent::abortQuery;
            EXPECT_EQ(queries, c.abortQuery + 1) << threads << " threads: asked after the abort";
            EXPECT_EQ(run.host.image().pixels, source.pixels) << threads << " threads: light left in the piece";
            // Stopping comes within an element of the first poll, far from
            // the whole piece (twenty times the five elements); the bound
            // is half of it, since other work on a small machine can slow
            // one run of the two several times over.
            EXPECT_LT(seconds, 0.1 + 10.0 * fewSeconds) << threads << " threads";
        }
    }
}
