#include "plugin/host/band_renderer.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <thread>

#include "plugin/host/band_balance.h"
#include "plugin/render/tile_pixel.h"

namespace {

// Below this many rows a band's fixed cost (profile set-up, strokes walked
// across the width) outweighs what another worker gains.
constexpr int kMinBandRows = 16;
// Light gathers in a few bands of a piece; with several bands a worker, a
// worker done with light ones takes the next band instead of waiting for
// the one that holds the glow.
constexpr int kBandsPerWorker = 2;
// Bands balanced by time may be this thin where the light gathers.
constexpr int kMinBalancedBandRows = 4;
// A piece of many tiles: bands enough in all for this many a worker. The
// heaviest tile of a lens centred near a corner holds a tenth or more of
// the piece; split finer, it no longer keeps the others waiting.
constexpr int kPieceBandsPerWorker = 12;

}  // namespace

int renderThreadCount(int requested) {
    int n = requested;
    if (n <= 0) n = static_cast<int>(std::thread::hardware_concurrency());
    if (n <= 0) n = 1;
    return n > kMaxRenderThreads ? kMaxRenderThreads : n;
}

int usefulWorkers(int rows, int workers) {
    int useful = rows / kMinBandRows;
    if (useful > workers) useful = workers;
    return useful < 1 ? 1 : useful;
}

size_t strokeMemoBudget(int memos) {
    const size_t share = kStrokeMemoRunBudget / static_cast<size_t>(memos > 1 ? memos : 1);
    return share < kMostStrokeMemoBytes ? share : kMostStrokeMemoBytes;
}

int bandCount(int rows, int workers) {
    if (workers <= 1) return 1;
    int bands = rows / kMinBandRows;
    if (bands > workers * kBandsPerWorker) bands = workers * kBandsPerWorker;
    return bands < 1 ? 1 : bands;
}

int bandsPerTile(int tiles, int rows, int workers) {
    const int most = bandCount(rows, workers);
    if (tiles < 1) return most;
    const int wanted = (workers * kPieceBandsPerWorker + tiles - 1) / tiles;
    return wanted < most ? (wanted < 1 ? 1 : wanted) : most;
}

RenderScratch::~RenderScratch() {
    releaseStrokeMemo(memo_);
    releaseProfileCache(cache_);
    releaseRenderContext(context_);
}

bool RenderScratch::allocate(int16_t height, int16_t width, const uint8_t* table) {
    if (!initRenderContext(context_, height, width, table)) return false;
    context_.memos.profileCache = &cache_;
    return true;
}

void RenderScratch::share(ProfileStore* profiles, StrokeStore* strokes) {
    shareProfileStore(cache_, profiles);
    releaseStrokeMemo(memo_);
    memo_ = makeSharedStrokeMemo(strokes);
    context_.memos.profileCache = &cache_;
    context_.memos.strokeMemo = strokes ? &memo_ : nullptr;
}

void RenderScratch::keepOwn(size_t profileBudget, size_t strokeBudget) {
    attachProfileCache(cache_, profileBudget);  // without: in place only
    releaseStrokeMemo(memo_);
    memo_ = makeStrokeMemo(strokeBudget);
    context_.memos.profileCache = &cache_;
    context_.memos.strokeMemo = strokeBudget ? &memo_ : nullptr;
}

BandRenderer::BandRenderer(int threads, const RenderContext& area) {
    try {
        profileStore_ = makeProfileStore(kSharedProfileStoreBudget);  // without: in place only
        strokeStore_ = makeStrokeStore(kStrokeMemoRunBudget);          // without: drawn plainly
        scratch_.reserve(static_cast<size_t>(threads));
        for (int i = 0; i < threads; ++i) {
            std::unique_ptr<RenderScratch> scratch(new RenderScratch);
            if (!scratch->allocate(area.settings.height, area.settings.width, area.target.table)) break;
            scratch->share(profileStore_, strokeStore_);
            scratch_.push_back(std::move(scratch));
        }
        if (scratch_.size() >= 2) pool_.reset(new WorkerPool(static_cast<int>(scratch_.size())));
    } catch (const std::bad_alloc&) {
        pool_.reset();
    }
}

BandRenderer::~BandRenderer() {
    pool_.reset();
    scratch_.clear();
    releaseProfileStore(profileStore_);
    releaseStrokeStore(strokeStore_);
}

void BandRenderer::trimSharedWork() {
    const bool strokesFull = strokeStore_ && strokeStore_->used > strokeStore_->budget / 4 * 3;
    const bool profilesFull = profileStore_ && (profileStore_->bytes > profileStore_->budget / 4 * 3 ||
                                                profileStore_->used > profileStore_->slotCount / 2);
    if (!profilesFull && !strokesFull) return;
    ProfileStore* profiles = profilesFull ? makeProfileStore(profileStore_->budget) : profileStore_;
    StrokeStore* strokes = strokesFull ? makeStrokeStore(strokeStore_->budget) : strokeStore_;
    for (const std::unique_ptr<RenderScratch>& scratch : scratch_) scratch->share(profiles, strokes);
    if (profilesFull) releaseProfileStore(profileStore_);
    if (strokesFull) releaseStrokeStore(strokeStore_);
    profileStore_ = profiles;
    strokeStore_ = strokes;
}

WorkerPool::Outcome BandRenderer::render(const Lens& lens, const RenderContext& piece,
                                         const std::function<void(int top, int bottom)>& copyRows,
                                         const WorkerPool::Poll& poll) {
    const int top = piece.target.tileTop;
    const int bands = bandCount(piece.target.tileBottom - piece.target.tileTop, workers());
    WorkerPool& pool = *pool_;
    planBands(piece, bands);
    const WorkerPool::Job job = [&](int j, int worker) {
        const int band = order_[static_cast<size_t>(j)];
        const auto started = std::chrono::steady_clock::now();
        RenderContext c = bandContext(piece, worker);
        const int first = bounds_[static_cast<size_t>(band)], end = bounds_[static_cast<size_t>(band) + 1];
        c.target.tileTop = static_cast<int16_t>(first);
        c.target.tileBottom = static_cast<int16_t>(end);
        c.target.bandOffset = static_cast<int16_t>(first - top);
        c.target.outData =
            piece.target.outData + pixelOffset(first - top, 0, piece.target.outRowBytes, piece.target.planes);
        if (copyRows) copyRows(first, end);
        for (int i = 0; i < lens.count; ++i) {
            if (pool.stopRequested()) return;
            const FlareElement& element = lens.elements[i];
            if (element.enabled) renderElement(element, c);
        }
        cost_[static_cast<size_t>(band)] = std::chrono::steady_clock::now() - started;
    };
    return pool.run(bands, job, poll, kAbortPollInterval);
}

RenderContext BandRenderer::bandContext(const RenderContext& piece, int worker) {
    RenderContext c = piece;
    const RenderContext& own = scratch_[static_cast<size_t>(worker)]->context();
    c.scratch = own.scratch;
    c.memos = own.memos;
    c.memos.strokeLog = nullptr;
    return c;
}

WorkerPool::Outcome BandRenderer::renderTiles(const Lens& lens, const RenderContext& piece, int tileSize,
                                              const CopyBlock& copyBlock, const TileStart& tileStarted,
                                              const WorkerPool::Poll& poll, int& drawn) {
    const int width = piece.target.tileRight - piece.target.tileLeft;
    const int height = piece.target.tileBottom - piece.target.tileTop;
    const int columns = (width + tileSize - 1) / tileSize;
    const int tiles = columns * ((height + tileSize - 1) / tileSize);
    const int bands = bandsPerTile(tiles, height < tileSize ? height : tileSize, workers());
    WorkerPool& pool = *pool_;
    // Bands still to finish in each tile; the tiles whose first band began.
    std::unique_ptr<std::atomic<int>[]> left(new std::atomic<int>[static_cast<size_t>(tiles)]);
    for (int t = 0; t < tiles; ++t) left[t].store(bands);
    std::atomic<int> begun{1};
    const WorkerPool::Job job = [&](int j, int worker) {
        const int t = j / bands, band = j % bands;
        if (band == 0 && t > 0) {
            int seen = begun.load();
            while (seen < t + 1 && !begun.compare_exchange_weak(seen, t + 1)) {
            }
            pool.nudge();
        }
        const int tileTop = piece.target.tileTop + t / columns * tileSize;
        const int tileLeft = piece.target.tileLeft + t % columns * tileSize;
        const int tileBottom =
            tileTop + tileSize < piece.target.tileBottom ? tileTop + tileSize : piece.target.tileBottom;
        const int tileRight =
            tileLeft + tileSize < piece.target.tileRight ? tileLeft + tileSize : piece.target.tileRight;
        int first = 0, end = 0;
        equalBandRows(tileTop, tileBottom - tileTop, bands, band, first, end);
        if (first < end) {
            RenderContext c = bandContext(piece, worker);
            c.target.tileTop = static_cast<int16_t>(first);
            c.target.tileBottom = static_cast<int16_t>(end);
            c.target.tileLeft = static_cast<int16_t>(tileLeft);
            c.target.tileRight = static_cast<int16_t>(tileRight);
            c.target.bandOffset = static_cast<int16_t>(first - tileTop);
            c.target.outData =
                piece.target.outData + pixelOffset(first - piece.target.tileTop, tileLeft - piece.target.tileLeft,
                                                   piece.target.outRowBytes, piece.target.planes);
            copyBlock(first, end, tileLeft, tileRight);
            for (int i = 0; i < lens.count; ++i) {
                if (pool.stopRequested()) return;
                const FlareElement& element = lens.elements[i];
                if (element.enabled) renderElement(element, c);
            }
        }
        left[t].fetch_sub(1);
    };
    // The host hears of each tile as it begins; between tiles it is asked
    // about an abort as often as during one long tile.
    int announced = 1;
    int stoppedAt = tiles;
    auto lastQuery = std::chrono::steady_clock::now();
    const auto announce = [&](int upTo) {
        while (announced < upTo) {
            lastQuery = std::chrono::steady_clock::now();
            if (tileStarted(announced++)) {
                stoppedAt = announced - 1;
                return true;
            }
        }
        return false;
    };
    const WorkerPool::Poll tilePoll = [&] {
        if (announce(begun.load())) return true;
        if (std::chrono::steady_clock::now() - lastQuery < kAbortPollInterval) return false;
        lastQuery = std::chrono::steady_clock::now();
        return poll && poll();
    };
    WorkerPool::Outcome outcome = pool.run(tiles * bands, job, tilePoll, kAbortPollInterval);
    if (outcome == WorkerPool::Outcome::finished && announce(tiles)) outcome = WorkerPool::Outcome::stopped;
    drawn = 0;
    while (drawn < stoppedAt && left[drawn].load() == 0) ++drawn;
    return outcome;
}

void BandRenderer::planBands(const RenderContext& piece, int bands) {
    const PieceArea area{piece.target.tileTop, piece.target.tileBottom, piece.target.tileLeft, piece.target.tileRight};
    const size_t n = static_cast<size_t>(bands);
    const bool sameCount = bounds_.size() == n + 1 && cost_.size() == n;
    const bool sameRows = sameCount && area.top == last_.top && area.bottom == last_.bottom;
    const bool samePiece = sameRows && area.left == last_.left && area.right == last_.right;
    // The same piece again (a preview's next render): bands of about equal
    // time, from the times of the last one.
    if (samePiece) {
        balanceBands(bounds_, cost_, kMinBalancedBandRows, bounds_);
    } else {
        equalBands(area.top, area.bottom - area.top, bands, bounds_);
    }
    order_.resize(n);
    for (size_t i = 0; i < n; ++i) order_[i] = static_cast<int>(i);
    // The light of a piece mostly lies where it lay in the piece beside it
    // (the tile to its left): the bands that took longest there go first,
    // so no worker starts a heavy band when the others are nearly done.
    if (sameRows && !samePiece) {
        std::stable_sort(order_.begin(), order_.end(),
                         [this](int a, int b) { return cost_[static_cast<size_t>(a)] > cost_[static_cast<size_t>(b)]; });
    }
    if (!sameRows) cost_.assign(n, std::chrono::steady_clock::duration::zero());
    last_ = area;
}
