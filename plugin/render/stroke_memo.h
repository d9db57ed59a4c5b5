// The strokes of the ray-like elements, kept from band to band and tile to
// tile. Such an element draws nothing but light rays, and what it draws is
// only the sequence of its strokes, which depends on the element and the
// context's settings but never on the tile. The first render of an element
// records its strokes while drawing them; later renders under the same
// settings replay the list without the set-up (noise, waves, sines), and
// skip every group of strokes that cannot reach the tile. Skipped strokes
// are exactly those the light ray would drop for missing the tile, and the
// others keep their order, so the bytes are those of a fresh render.
//
// Each render context that draws tile after tile (each worker's and the
// driver's) has a memo of its own, which records; the lists live in a
// store that the memos of all workers of a run share, so each element's
// strokes are set up by one worker and replayed by all: a worker that
// meets an element another is recording waits for its list rather than set
// it up too. A recording only records (it draws nothing), so the waiting
// is no longer than the set-up; then the recorder replays as the others
// do. The store has a byte budget: a list that would not fit is not kept,
// and that element is drawn the plain way every time.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "plugin/render/drawing_key.h"
#include "plugin/render/light_ray.h"
#include "plugin/render/render_context.h"
#include "plugin/render/stroke_log.h"

struct RecordedStroke {
    RaySegment segment;
    RayReach reach;
};

// Consecutive strokes share one reach, the union of theirs, so a replay
// skips them together.
constexpr int32_t kStrokesPerGroup = 32;

struct StrokeList {
    using Key = unsigned char[kDrawingKeyBytes];  // the element and the context's settings
    Key key;
    bool recording;           // a memo is recording it; the others wait
    bool kept;                // false: the list did not fit, the element is drawn plainly
    RecordedStroke* strokes;  // count strokes in drawing order
    RayReach* groups;         // one per kStrokesPerGroup strokes
    int32_t count;
};

// The lists; thread-safe. A kept list never changes until the store goes.
struct StrokeStore {
    std::mutex mutex;
    std::condition_variable settled;  // a recording ended
    size_t budget;  // bytes the lists, the list of lists and the recordings under way may take together
    size_t used;
    StrokeList* lists;
    int32_t listCount;
    int32_t listCapacity;
};

// A store that may hold up to `budget` bytes (null when even the record
// cannot be had); nothing else is allocated yet.
StrokeStore* makeStrokeStore(size_t budget);
void releaseStrokeStore(StrokeStore* store);

struct StrokeMemo {
    StrokeStore* store;  // null: nothing is kept
    bool ownsStore;
    int32_t claimed;  // the list this memo is to record, or -1
    // While an element is being recorded: its strokes so far, handed in
    // through the log.
    StrokeLog log;
    bool recording;
    bool overflowed;  // the list outgrew what is left of the budget
    RecordedStroke* buffer;
    int32_t bufferCount;
    int32_t bufferCapacity;
};

// A memo with a store of its own that may hold up to `budget` bytes.
StrokeMemo makeStrokeMemo(size_t budget);
// A memo that keeps its lists in `store` (shared; may be null).
StrokeMemo makeSharedStrokeMemo(StrokeStore* store);
// Frees what the memo holds, and its store when its own (safe to call more
// than once).
void releaseStrokeMemo(StrokeMemo& memo);

// Replays the element's list when the store holds one for the context's
// settings (after waiting for another memo's recording of it); false when
// it must be drawn (and perhaps recorded).
bool replayStrokes(const FlareElement& element, RenderContext& context);
// Starts recording the strokes drawRay is handed, which drawRay then does
// not draw; false when the element's list is known not to fit or is
// recorded by another memo (draw it without recording).
bool beginStrokeRecording(const FlareElement& element, RenderContext& context);
// What the log hands on while recording.
void recordStroke(StrokeMemo& memo, const RaySegment& segment);
// Keeps the recorded list under the element's key (or the mark that it
// does not fit); true when it was kept, so that it can be replayed.
bool endStrokeRecording(const FlareElement& element, RenderContext& context);

// Draws an element of strokes only through the memo: replayed, or recorded
// and then replayed, or drawn plainly when its list does not fit.
void drawStrokesThroughMemo(const FlareElement& element, RenderContext& context,
                            void (*draw)(const FlareElement&, RenderContext&));
