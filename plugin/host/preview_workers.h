// Workers for the previews of a run: while the flare dialog is up, its
// preview and the Lens Editor's draw their lens in bands on a pool of
// workers, as a filter run draws a piece, so every slider step uses every
// core and the bytes stay those of one thread.
#pragma once

#include <chrono>
#include <memory>

#include "plugin/model/flare_records.h"
#include "plugin/render/render_context.h"

class BandRenderer;

// While one exists, renderLensOnWorkers draws on its workers. Made and
// used on the host's thread, one at a time; the workers start with the
// first preview that can use them and are joined by the destructor.
//
// Bands pay for waking the workers and wait for the set-up of each element
// (the strokes of a fan, a profile) before they share it, so a lens that
// renders in a moment on one thread, or no faster in bands, stays on the
// calling thread; both ways are timed as the lens changes, and bands are tried
// again every few renders. `always` draws every render in bands.
class PreviewWorkers {
public:
    explicit PreviewWorkers(int threads, bool always = false);  // at most this many workers; fewer than 2: none
    ~PreviewWorkers();
    PreviewWorkers(const PreviewWorkers&) = delete;
    PreviewWorkers& operator=(const PreviewWorkers&) = delete;

    // Draws the lens into the context's tile in bands; false (nothing
    // drawn) when this render stays on the calling thread.
    bool draw(const Lens& lens, const RenderContext& context);
    // What the last render on the calling thread took.
    void plainTook(std::chrono::steady_clock::duration time) { plain_ = time; }

private:
    bool bandsFor(const RenderContext& context);

    int threads_;
    bool always_;
    std::unique_ptr<BandRenderer> bands_;  // for contexts of bandsLength_ scratch entries
    int32_t bandsLength_ = 0;
    unsigned renders_ = 0;
    std::chrono::steady_clock::duration plain_{};   // the last render on the calling thread
    std::chrono::steady_clock::duration banded_{};  // the last render in bands
    PreviewWorkers* previous_;
};

// Renders every enabled element of the lens into the context's tile, on
// the previews' workers while there are any, else on this thread.
void renderLensOnWorkers(const Lens& lens, RenderContext& context);
