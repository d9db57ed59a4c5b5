#include "plugin/host/render_driver.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>

#include "plugin/model/filter_parameters.h"
#include "plugin/model/flare_settings.h"
#include "plugin/render/profile_cache.h"
#include "plugin/render/render_context.h"
#include "plugin/render/stroke_memo.h"
#include "plugin/host/band_renderer.h"
#include "plugin/host/host_pixels.h"
#include "plugin/host/host_rect.h"
#include "plugin/host/module_state.h"
#include "plugin/host/parameter_block.h"
#include "plugin/host/preview_workers.h"
#include "plugin/host/request_plan.h"
#include "plugin/host/ui_gate.h"

namespace {

// What Start renders with. A host may skip Parameters (empty slot) or hand
// back something that is not our block (plugin-interface notes, section 6).
// An empty slot gets the default block, created as Parameters would but
// with showDialog left 0; a block whose lens count is outside 0..100 is not
// ours and is left alone: the run renders with defaults instead.
FilterParameters* resolveParameters(FilterRecord& record, FilterParameters& fallback) {
    if (!record.parameters) {
        FilterParameters* block = allocateParameterBlock();
        if (!block) return nullptr;
        setDefaultParameters(*block);
        record.parameters = block;
        return block;
    }
    FilterParameters* block = static_cast<FilterParameters*>(record.parameters);
    if (isPlausibleParameterBlock(*block)) return block;
    std::memset(&fallback, 0, sizeof fallback);
    setDefaultParameters(fallback);
    return &fallback;
}

void requestAllPlanes(FilterRecord& record) {
    record.inLoPlane = record.outLoPlane = 0;
    record.inHiPlane = record.outHiPlane = static_cast<int16_t>(record.planes - 1);
    if (record.haveMask && record.isFloating) setRect(record.maskRect, 0, 0, 0, 0);
    // Undo the preview's down-sampling.
    record.inputRate = kFixedOne;
    record.maskRate = kFixedOne;
}

enum class PieceOutcome { drawn, aborted, outOfMemory };

// Copies the delivered piece through and renders the lens over it, on the
// workers when there are any, else on the host's thread. Either way the
// host's abortProc is asked (on this thread) about every
// kAbortPollInterval while the piece takes long; an abort leaves the piece
// as the plain source, with no half-drawn light.
PieceOutcome renderPiece(FilterRecord& record, const Lens& lens, RenderContext& context, BandRenderer* bands) {
    const auto abortAsked = [&record] { return record.abortProc && record.abortProc(); };
    const bool staged = needsStaging(record.planes);
    bool failed = false;
    // Each band copies its own rows, except through a staging copy, which
    // needs the whole piece first.
    const int pieceTop = context.target.tileTop;
    std::function<void(int, int)> copyRows;
    if (!staged) {
        copyRows = [&record, pieceTop](int top, int bottom) {
            copySourceRowsToDest(record, top - pieceTop, bottom - pieceTop);
        };
    }
    std::function<bool(RenderContext&)> draw;
    if (bands) {
        if (staged) copySourceToDest(record);
        draw = [&](RenderContext& c) {
            const WorkerPool::Outcome outcome = bands->render(lens, c, copyRows, abortAsked);
            failed = outcome == WorkerPool::Outcome::failed;
            return outcome == WorkerPool::Outcome::finished;
        };
    } else {
        copySourceToDest(record);
        draw = [&](RenderContext& c) {
            auto nextPoll = std::chrono::steady_clock::now() + kAbortPollInterval;
            for (int i = 0; i < lens.count; ++i) {
                const auto now = std::chrono::steady_clock::now();
                if (now >= nextPoll) {
                    if (abortAsked()) return false;
                    nextPoll = now + kAbortPollInterval;
                }
                if (lens.elements[i].enabled) renderElement(lens.elements[i], c);
            }
            return true;
        };
    }
    const DrawOutcome outcome = drawIntoHostData(context, record.outData, record.outRowBytes, record.planes, draw);
    // A worker's job can only fail by running out of memory.
    if (failed || outcome == DrawOutcome::outOfMemory) return PieceOutcome::outOfMemory;
    if (outcome == DrawOutcome::stopped) {
        copySourceToDest(record);
        return PieceOutcome::aborted;
    }
    return PieceOutcome::drawn;
}

// The run's result after a piece: -108 when it ran out of memory, else 0
// (an abort ends the run quietly).
OSErr pieceResult(PieceOutcome outcome) { return outcome == PieceOutcome::outOfMemory ? memFullErr : noErr; }

OSErr renderOnePass(FilterRecord& record, FilterParameters& parameters, RenderContext& context,
                    BandRenderer* bands) {
    copyRect(record.outRect, record.filterRect);
    copyRect(record.inRect, record.outRect);
    const OSErr delivered = record.advanceState();
    if (delivered != noErr) return delivered;
    storeBlackAsWhite(parameters);  // the colour the host keeps after the render
    applyFlareSettings(context, parameters);
    return pieceResult(renderPiece(record, parameters.lens, context, bands));
}

// Tiled, with several whole rows of tiles a request: the workers draw
// every tile of a request as its own request would have been drawn, with
// no wait between tiles. The host hears of each tile as before: an abort
// query, then its progress, as the tile begins; an abort leaves every tile
// from the first unfinished one on as the plain source.
OSErr renderRowsOfTiles(FilterRecord& record, const Lens& lens, RenderContext& context, BandRenderer& bands,
                        int rowsPerRequest) {
    const Rect area = record.filterRect;
    const int columns = (context.settings.width + kTileSize - 1) / kTileSize;
    const int rows = (context.settings.height + kTileSize - 1) / kTileSize;
    const auto abortAsked = [&record] { return record.abortProc && record.abortProc(); };
    for (int i = 0; i < rows; i += rowsPerRequest) {
        const int endRow = i + rowsPerRequest < rows ? i + rowsPerRequest : rows;
        const int top = kTileSize * i;
        context.target.tileTop = static_cast<int16_t>(top);
        context.target.tileBottom = static_cast<int16_t>(
            kTileSize * endRow < context.settings.height ? kTileSize * endRow : context.settings.height);
        context.target.tileLeft = 0;
        context.target.tileRight = context.settings.width;
        setRect(record.outRect, area.left, static_cast<int16_t>(area.top + context.target.tileTop), area.right,
                static_cast<int16_t>(area.top + context.target.tileBottom));
        copyRect(record.inRect, record.outRect);
        const OSErr delivered = record.advanceState();
        if (delivered != noErr) return delivered;
        const int firstTile = i * columns;
        const int total = rows * columns;
        const auto tileStarts = [&](int tile) {
            if (abortAsked()) return true;
            if (record.progressProc) record.progressProc(firstTile + tile, total);
            return false;
        };
        // An abort on the first tile leaves the request untouched.
        if (tileStarts(0)) return noErr;
        const auto copyBlock = [&record, top](int blockTop, int blockBottom, int left, int right) {
            copySourceBlockToDest(record, blockTop - top, blockBottom - top, left, right);
        };
        int drawn = 0;
        WorkerPool::Outcome outcome = WorkerPool::Outcome::finished;
        const auto draw = [&](RenderContext& c) {
            outcome = bands.renderTiles(lens, c, kTileSize, copyBlock, tileStarts, abortAsked, drawn);
            return outcome == WorkerPool::Outcome::finished;
        };
        drawIntoHostData(context, record.outData, record.outRowBytes, record.planes, draw);
        if (outcome == WorkerPool::Outcome::failed) return memFullErr;
        if (outcome == WorkerPool::Outcome::stopped) {
            const int requestTiles = (endRow - i) * columns;
            for (int t = drawn; t < requestTiles; ++t) {
                const int tileTop = t / columns * kTileSize, left = t % columns * kTileSize;
                const int tileBottom = std::min(tileTop + kTileSize, context.target.tileBottom - top);
                const int right = std::min(left + kTileSize, static_cast<int>(context.settings.width));
                copySourceBlockToDest(record, tileTop, tileBottom, left, right);
            }
            return noErr;
        }
    }
    return noErr;
}

OSErr renderTiled(FilterRecord& record, FilterParameters& parameters, RenderContext& context, BandRenderer* bands) {
    const Rect area = record.filterRect;
    const int columns = (context.settings.width + kTileSize - 1) / kTileSize;
    const int rows = (context.settings.height + kTileSize - 1) / kTileSize;
    storeBlackAsWhite(parameters);  // the colour the host keeps after the render
    applyFlareSettings(context, parameters);
    // Larger requests only help workers, and narrow data goes through a
    // staging copy of a whole request, which stays a tile's worth.
    const int rowsPerRequest = bands && !needsStaging(record.planes)
                                   ? tileRowsPerRequest(record.maxSpace, context.settings.width,
                                                        context.settings.height, record.planes, kTileSize)
                                   : 0;
    if (rowsPerRequest > 0) return renderRowsOfTiles(record, parameters.lens, context, *bands, rowsPerRequest);
    for (int i = 0; i < rows; ++i) {
        const int y = kTileSize * i;
        for (int j = 0; j < columns; ++j) {
            const int x = kTileSize * j;
            context.target.tileTop = static_cast<int16_t>(y);
            context.target.tileBottom =
                static_cast<int16_t>(y + kTileSize < context.settings.height ? y + kTileSize : context.settings.height);
            context.target.tileLeft = static_cast<int16_t>(x);
            context.target.tileRight =
                static_cast<int16_t>(x + kTileSize < context.settings.width ? x + kTileSize : context.settings.width);
            setRect(record.outRect, static_cast<int16_t>(area.left + context.target.tileLeft),
                    static_cast<int16_t>(area.top + context.target.tileTop),
                    static_cast<int16_t>(area.left + context.target.tileRight),
                    static_cast<int16_t>(area.top + context.target.tileBottom));
            copyRect(record.inRect, record.outRect);
            const OSErr delivered = record.advanceState();
            if (delivered != noErr) return delivered;
            // An abort leaves the delivered tile untouched; the result stays 0.
            if (record.abortProc && record.abortProc()) return noErr;
            if (record.progressProc) record.progressProc(i * columns + j, rows * columns);
            const PieceOutcome outcome = renderPiece(record, parameters.lens, context, bands);
            if (outcome != PieceOutcome::drawn) return pieceResult(outcome);
        }
    }
    return noErr;
}

// Worker memory: 4 profile arrays of 60 entries per column each, and the
// profile store they share, within this budget for all workers together.
constexpr int kScratchBytesPerColumn = 4 * 60;
constexpr int64_t kWorkerScratchBudget = int64_t(96) << 20;

// The workers of this run, or none (one thread: the host's) when only one
// is wanted or fewer than two can be had.
std::unique_ptr<BandRenderer> startWorkers(const RenderContext& context) {
    // No more workers than the tallest piece has bands.
    const bool onePass = int32_t(context.settings.width) * context.settings.height <= kOnePassPixelLimit;
    const int tallest = onePass || context.settings.height < kTileSize ? context.settings.height : kTileSize;
    int threads = usefulWorkers(tallest, renderThreadCount(gRenderThreads));
    // Each worker holds profile arrays for the whole width, beside the
    // workers' shared profile store; very wide areas get fewer workers, so
    // a 32-bit host keeps its address space.
    const int64_t perWorker = int64_t(kScratchBytesPerColumn) * context.settings.width;
    const int64_t arrays = kWorkerScratchBudget - int64_t(kSharedProfileStoreBudget);
    if (perWorker * threads > arrays) threads = static_cast<int>(arrays / perWorker);
    if (threads < 2) return nullptr;
    std::unique_ptr<BandRenderer> bands;
    try {
        bands.reset(new BandRenderer(threads, context));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (bands->workers() < 2) bands.reset();
    return bands;
}

OSErr runWithTable(FilterRecord& record, uint8_t* table) {
    FilterParameters fallback;
    FilterParameters* parameters = resolveParameters(record, fallback);
    if (!parameters) return memFullErr;

    if (parameters->showDialog) {
        if (!record.displayPixels) return 1;  // showDialog stays set: the dialog is still due
        FlareDialogResult shown;
        {
            // The dialog's previews render on workers of their own, gone
            // before the run's workers start.
            const PreviewWorkers previewWorkers(renderThreadCount(gRenderThreads));
            shown = showFlareDialog(*parameters, table);
        }
        parameters->showDialog = 0;
        // A dialog opened on the block and cancelled leaves its colour as a
        // render would (OK stores the dialog's own colour instead).
        if (shown.outcome == FlareDialogOutcome::cancelled) storeBlackAsWhite(*parameters);
        // The preview's error, if any, is the run's result; else a dialog
        // not accepted ends the run quietly.
        if (shown.result != noErr) return shown.result;
        if (shown.outcome != FlareDialogOutcome::accepted) return 1;
    }

    requestAllPlanes(record);
    const int width = record.filterRect.right - record.filterRect.left;
    const int height = record.filterRect.bottom - record.filterRect.top;
    // An empty filtered area has no pixel to render: finish without asking
    // the host for anything rather than allocate nothing and fail.
    if (width <= 0 || height <= 0) return noErr;

    RenderScratch scratch;
    if (!scratch.allocate(static_cast<int16_t>(height), static_cast<int16_t>(width), table)) return memFullErr;
    const bool onePass = width * height <= kOnePassPixelLimit;
    // From tile to tile the driver's arrays keep the elements' profiles
    // (copies of them, as far as the store has room) and the strokes of its
    // ray-like elements, when it draws alone; the workers share theirs. One
    // pass has no next tile to keep them for: there the arrays only recall
    // in place.
    if (!onePass) scratch.keepOwn(kProfileCacheBudget, strokeMemoBudget(1));
    RenderContext& context = scratch.context();
    // Declared after the scratch, so the workers are joined first.
    const std::unique_ptr<BandRenderer> bands = startWorkers(context);
    return onePass ? renderOnePass(record, *parameters, context, bands.get())
                   : renderTiled(record, *parameters, context, bands.get());
}

}  // namespace

OSErr startFilterRun(FilterRecord& record) {
    if (!record.advanceState) return 1;
    // The table is released and the rectangles are left empty on every
    // way out, also when a host call-back throws.
    struct RunEnd {
        FilterRecord& record;
        uint8_t* table;
        ~RunEnd() {
            std::free(table);
            setRect(record.inRect, 0, 0, 0, 0);
            setRect(record.outRect, 0, 0, 0, 0);
        }
    } end{record, static_cast<uint8_t*>(std::malloc(kScreenTableSize))};
    if (!end.table) return memFullErr;
    buildScreenTable(end.table);
    return runWithTable(record, end.table);
}

void copySourceToDest(const FilterRecord& record) {
    copySourceRowsToDest(record, 0, record.outRect.bottom - record.outRect.top);
}

void copySourceRowsToDest(const FilterRecord& record, int firstRow, int endRow) {
    copySourceBlockToDest(record, firstRow, endRow, 0, record.outRect.right - record.outRect.left);
}

void copySourceBlockToDest(const FilterRecord& record, int firstRow, int endRow, int firstColumn, int endColumn) {
    const int columns = endColumn - firstColumn;
    const int planes = record.planes;
    const int sourceStep = record.inHiPlane - record.inLoPlane + 1;
    const uint8_t* in = static_cast<const uint8_t*>(record.inData);
    uint8_t* out = static_cast<uint8_t*>(record.outData);
    if (!in || !out || planes <= 0 || columns <= 0) return;
    in += static_cast<ptrdiff_t>(firstColumn) * sourceStep;
    out += static_cast<ptrdiff_t>(firstColumn) * planes;
    for (int r = firstRow; r < endRow; ++r) {
        const uint8_t* s = in + static_cast<ptrdiff_t>(r) * record.inRowBytes;
        uint8_t* d = out + static_cast<ptrdiff_t>(r) * record.outRowBytes;
        if (sourceStep == planes) {  // the same layout: one copy a row
            if (d == s) continue;    // a host that hands out one memory as both
            std::memcpy(d, s, static_cast<size_t>(columns) * static_cast<size_t>(planes));
            continue;
        }
        for (int c = 0; c < columns; ++c) {
            std::memcpy(d, s, static_cast<size_t>(planes));
            s += sourceStep;
            d += planes;
        }
    }
}
