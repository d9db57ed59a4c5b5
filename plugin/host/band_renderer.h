// Renders a piece (the one pass or a tile) as horizontal bands on a pool of
// workers. Each band is drawn exactly as a tile of those rows would be: a
// render context of its own with its own scratch arrays, the run's blend
// table shared read-only, so the bytes are those of one thread.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "../model/flare_records.h"
#include "../render/profile_cache.h"
#include "../render/render_context.h"
#include "../render/stroke_memo.h"
#include "worker_pool.h"

// More threads than this bring nothing on 640-row tiles.
constexpr int kMaxRenderThreads = 32;
// The waiting thread asks the host about an abort this often.
constexpr std::chrono::milliseconds kAbortPollInterval{50};

// Stroke memos hold 52 bytes a stroke. A run's memos share 64 MiB, and
// none takes more than 8 MiB (160,000 strokes), so even 15 workers keep
// 80,000 strokes each (no element draws more than 4,000 at its defaults, a
// RandomFan at the Lens Editor's largest about 44,000) without straining a
// 32-bit host. A Chroma Fan at the editor's largest (288,000) is drawn the
// plain way.
constexpr size_t kStrokeMemoRunBudget = size_t(64) << 20;
constexpr size_t kMostStrokeMemoBytes = size_t(8) << 20;

// The budget of each of `memos` stroke memos of one run.
size_t strokeMemoBudget(int memos);

// The number of workers for a requested count: 0 means every hardware
// thread; the result lies in 1 .. kMaxRenderThreads.
int renderThreadCount(int requested);

class BandRenderer {
public:
    // Up to `threads` workers, each with scratch arrays for the render area
    // of `area`; fewer when threads or memory run short (workers() says).
    BandRenderer(int threads, const RenderContext& area);
    ~BandRenderer();  // joins the workers, then releases their scratch
    BandRenderer(const BandRenderer&) = delete;
    BandRenderer& operator=(const BandRenderer&) = delete;

    int workers() const { return pool_ ? pool_->size() : 0; }

    // Renders the lens into the piece that `piece` describes (its tile,
    // destination and settings). Each band first calls copyRows(top,
    // bottom) for its rows (render-area rows; may be empty), then draws the
    // enabled elements in order, checking for a stop between elements.
    // poll runs on the calling thread every kAbortPollInterval.
    WorkerPool::Outcome render(const Lens& lens, const RenderContext& piece,
                               const std::function<void(int top, int bottom)>& copyRows,
                               const WorkerPool::Poll& poll);

private:
    // Fills order_ with the bands of a piece whose rows start at `top`, in
    // the order the workers take them.
    void orderBands(int bands, int top);

    std::vector<int> order_;  // band of each job of the current piece
    std::vector<std::chrono::steady_clock::duration> cost_;  // each band's time in the last piece
    int lastTop_ = -1;
    std::vector<RenderContext> scratch_;  // one per worker: only its profile arrays are used
    std::vector<ProfileCache> caches_;    // each worker's profiles, from band to band and tile to tile
    std::vector<StrokeMemo> strokeMemos_;  // each worker's recorded strokes, from band to band
    std::unique_ptr<WorkerPool> pool_;
};

// How many of `workers` workers a piece of `rows` rows can keep busy.
int usefulWorkers(int rows, int workers);

// The bands of `rows` rows for `workers` workers: their count, several per
// worker where the rows allow, none thinner than is worth a band of its own.
int bandCount(int rows, int workers);
