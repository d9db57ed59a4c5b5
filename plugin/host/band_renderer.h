// Renders a piece (the one pass or a tile) as horizontal bands on a pool of
// workers. Each band is drawn exactly as a tile of those rows would be: a
// render context of its own with its own scratch arrays, the run's blend
// table shared read-only, and the profiles and strokes that one worker
// built shared by all, so the bytes are those of one thread.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "plugin/model/flare_records.h"
#include "plugin/render/profile_cache.h"
#include "plugin/render/render_context.h"
#include "plugin/render/stroke_memo.h"
#include "plugin/host/worker_pool.h"

// More threads than this bring nothing on 640-row tiles.
constexpr int kMaxRenderThreads = 32;
// The waiting thread asks the host about an abort this often.
constexpr std::chrono::milliseconds kAbortPollInterval{50};

// Stroke lists hold 52 bytes a stroke. A run's workers share one store of
// 64 MiB, 1.3 million strokes (no element draws more than 4,000 at its
// defaults, a RandomFan at the Lens Editor's largest about 44,000, a Chroma
// Fan 288,000), which a 32-bit host can spare. A memo of its own (the
// driver's, when it draws alone) takes at most 8 MiB.
constexpr size_t kStrokeMemoRunBudget = size_t(64) << 20;
constexpr size_t kMostStrokeMemoBytes = size_t(8) << 20;

// The budget of each of `memos` stroke memos of their own in one run.
size_t strokeMemoBudget(int memos);

// What one render context draws with, owned: its profile arrays, what the
// arrays hold of the profiles, and its stroke memo, with the stores these
// keep their work in (shared ones, or stores of its own). All of it is
// released by the destructor, on every way out.
class RenderScratch {
public:
    RenderScratch() = default;
    ~RenderScratch();
    RenderScratch(const RenderScratch&) = delete;
    RenderScratch& operator=(const RenderScratch&) = delete;

    // Arrays for a height x width render area; false when they cannot be
    // had (the context then has none).
    bool allocate(int16_t height, int16_t width, const uint8_t* table);
    // Keeps profiles and strokes in the given stores (either may be null:
    // in place only, or drawn plainly).
    void share(ProfileStore* profiles, StrokeStore* strokes);
    // Keeps them in stores of its own of these budgets; 0 for the strokes:
    // drawn plainly.
    void keepOwn(size_t profileBudget, size_t strokeBudget);

    // The context, with the arrays, the cache and the memo attached.
    RenderContext& context() { return context_; }

private:
    RenderContext context_ = {};
    ProfileCache cache_ = {};
    StrokeMemo memo_ = {};
};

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
    // Entries of each worker's profile arrays.
    int32_t scratchLength() const { return scratch_.empty() ? 0 : scratch_.front()->context().scratch.scratchLength; }

    // Renders the lens into the piece that `piece` describes (its tile,
    // destination and settings). Each band first calls copyRows(top,
    // bottom) for its rows (render-area rows; may be empty), then draws the
    // enabled elements in order, checking for a stop between elements.
    // poll runs on the calling thread every kAbortPollInterval. The same
    // piece rendered again (a preview's next render) is split where each
    // band takes about the same time, by the times of the last render.
    WorkerPool::Outcome render(const Lens& lens, const RenderContext& piece,
                               const std::function<void(int top, int bottom)>& copyRows,
                               const WorkerPool::Poll& poll);

    // Copies the source of rows top .. bottom - 1 and columns left .. right - 1
    // (render-area coordinates) into the destination.
    using CopyBlock = std::function<void(int top, int bottom, int left, int right)>;
    // Called on the calling thread for tile `tile` of a piece; true stops it.
    using TileStart = std::function<bool(int tile)>;

    // Renders a piece of whole rows of tileSize x tileSize tiles (its tile
    // fields span them) with no wait between its tiles: each tile is drawn
    // as its own piece would be (the same origin, bands measured from its
    // top), and the workers take the bands of all tiles in turn. Each band
    // first calls copyBlock for its pixels. tileStarted(t) runs for every
    // tile t after the first (row by row, left to right), in order, soon
    // after t's first band began, and before render returns; the caller
    // announces the first tile itself. poll runs every kAbortPollInterval
    // in which no tile began. On return, `drawn` holds how many tiles from
    // the first are wholly drawn: all of them when the piece finished, else
    // none from the tile whose tileStarted(t) stopped the piece on.
    WorkerPool::Outcome renderTiles(const Lens& lens, const RenderContext& piece, int tileSize,
                                    const CopyBlock& copyBlock, const TileStart& tileStarted,
                                    const WorkerPool::Poll& poll, int& drawn);

    // Empties the shared stores when they are mostly full, so that a
    // renderer kept from render to render (the previews') keeps what its
    // latest lenses need rather than what the first ones did. Only between
    // renders.
    void trimSharedWork();

private:
    // A band's context: the piece's settings with this worker's scratch.
    RenderContext bandContext(const RenderContext& piece, int worker);

    // Fills bounds_ with the rows of the `bands` bands of a piece and
    // order_ with the order the workers take them in.
    void planBands(const RenderContext& piece, int bands);

    struct PieceArea {
        int top, bottom, left, right;
    };
    std::vector<int> bounds_;  // first row of each band of the current piece, and its end
    std::vector<int> order_;   // band of each job of the current piece
    std::vector<std::chrono::steady_clock::duration> cost_;  // each band's time in the last piece
    PieceArea last_ = {-1, -1, -1, -1};
    // What every worker builds once for all, from band to band and tile to
    // tile: the elements' profiles and the strokes of ray-like elements.
    ProfileStore* profileStore_ = nullptr;
    StrokeStore* strokeStore_ = nullptr;
    // One per worker: its arrays, what they hold, its recording (only
    // those of its context are used).
    std::vector<std::unique_ptr<RenderScratch>> scratch_;
    std::unique_ptr<WorkerPool> pool_;
};

// How many of `workers` workers a piece of `rows` rows can keep busy.
int usefulWorkers(int rows, int workers);

// The bands of `rows` rows for `workers` workers: their count, several per
// worker where the rows allow, none thinner than is worth a band of its own.
int bandCount(int rows, int workers);

// The bands of each tile of a piece of `tiles` tiles of `rows` rows, when
// the workers take the bands of all tiles in turn: enough for several a
// worker in all, as light gathers in a few tiles, and never more than
// bandCount gives a tile alone.
int bandsPerTile(int tiles, int rows, int workers);
