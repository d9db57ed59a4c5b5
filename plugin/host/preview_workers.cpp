#include "plugin/host/preview_workers.h"

#include <new>

#include "plugin/render/profile_cache.h"
#include "plugin/host/band_renderer.h"

namespace {

PreviewWorkers* gPreviewWorkers = nullptr;

// The same budget as a run's workers: profile arrays each and the profile
// store they share, so a 32-bit host keeps its address space.
constexpr int64_t kPreviewScratchBudget = int64_t(96) << 20;
// A render quicker than this on one thread is not worth waking workers.
constexpr std::chrono::microseconds kWorthBands{1500};
// Bands found slower are tried again after this many renders.
constexpr unsigned kRetryBands = 8;

}  // namespace

PreviewWorkers::PreviewWorkers(int threads, bool always)
    : threads_(threads), always_(always), previous_(gPreviewWorkers) {
    gPreviewWorkers = this;
}

PreviewWorkers::~PreviewWorkers() {
    gPreviewWorkers = previous_;
    bands_.reset();
}

bool PreviewWorkers::bandsFor(const RenderContext& context) {
    if (threads_ < 2 || !context.scratch.profileR || context.scratch.scratchLength <= 0) return false;
    if (usefulWorkers(context.target.tileBottom - context.target.tileTop, threads_) < 2) return false;
    // Band scratch as long as the preview's own arrays: a profile's reach
    // is bounded by their length, so the bytes depend on it.
    if (bands_ && bandsLength_ == context.scratch.scratchLength) return true;
    bands_.reset();
    RenderContext area = context;
    area.settings.width = static_cast<int16_t>((context.scratch.scratchLength + 10) / 60);
    const int64_t perWorker = int64_t(context.scratch.scratchLength + 10) * 4;
    const int64_t arrays = kPreviewScratchBudget - int64_t(kSharedProfileStoreBudget);
    int threads = threads_;
    if (perWorker * threads > arrays) threads = static_cast<int>(arrays / perWorker);
    if (threads < 2) return false;
    try {
        bands_.reset(new BandRenderer(threads, area));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (bands_->workers() < 2 || bands_->scratchLength() != context.scratch.scratchLength) {
        bands_.reset();
        return false;
    }
    bandsLength_ = context.scratch.scratchLength;
    return true;
}

bool PreviewWorkers::draw(const Lens& lens, const RenderContext& context) {
    ++renders_;
    if (!always_) {
        if (plain_ == plain_.zero() || plain_ < kWorthBands) return false;
        if (banded_ > plain_ && renders_ % kRetryBands != 0) return false;
    }
    if (!bandsFor(context)) return false;
    bands_->trimSharedWork();  // every slider step leaves an element's profiles and strokes behind
    const auto started = std::chrono::steady_clock::now();
    // Renderers cannot fail and a preview is never stopped: the bands finish.
    bands_->render(lens, context, {}, {});
    banded_ = std::chrono::steady_clock::now() - started;
    return true;
}

void renderLensOnWorkers(const Lens& lens, RenderContext& context) {
    PreviewWorkers* workers = gPreviewWorkers;
    if (workers && workers->draw(lens, context)) return;
    const auto started = std::chrono::steady_clock::now();
    renderLens(lens, context);
    if (workers) workers->plainTook(std::chrono::steady_clock::now() - started);
}
