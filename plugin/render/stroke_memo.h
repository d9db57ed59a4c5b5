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
// One memo per render context that draws tile after tile (each worker's and
// the driver's), with a byte budget: a list that would not fit is not kept,
// and that element is drawn the plain way every time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "light_ray.h"
#include "render_context.h"

struct RecordedStroke {
    RaySegment segment;
    RayReach reach;
};

// Consecutive strokes share one reach, the union of theirs, so a replay
// skips them together.
constexpr int32_t kStrokesPerGroup = 32;

struct StrokeList {
    using Key = unsigned char[sizeof(FlareElement) + 48];  // the element and the context's settings
    Key key;
    bool kept;                // false: the list did not fit, the element is drawn plainly
    RecordedStroke* strokes;  // count strokes in drawing order
    RayReach* groups;         // one per kStrokesPerGroup strokes
    int32_t count;
};

struct StrokeMemo {
    size_t budget;  // bytes the lists (and the list of lists) may take together
    size_t used;
    StrokeList* lists;
    int32_t listCount;
    int32_t listCapacity;
    // While an element is being recorded: its strokes so far.
    bool recording;
    bool overflowed;  // the list outgrew what is left of the budget
    RecordedStroke* buffer;
    int32_t bufferCount;
    int32_t bufferCapacity;
};

// A memo that may hold up to `budget` bytes; nothing is allocated yet.
StrokeMemo makeStrokeMemo(size_t budget);
// Frees every list (safe to call more than once).
void releaseStrokeMemo(StrokeMemo& memo);

// Replays the element's list when the memo holds one for the context's
// settings; false when it must be drawn (and perhaps recorded).
bool replayStrokes(const FlareElement& element, RenderContext& context);
// Starts recording the strokes drawRay is handed; false when the element's
// list is known not to fit (draw it without recording).
bool beginStrokeRecording(const FlareElement& element, RenderContext& context);
// Called by drawRay while recording.
void recordStroke(StrokeMemo& memo, const RaySegment& segment);
// Keeps the recorded list under the element's key (or the mark that it
// does not fit).
void endStrokeRecording(const FlareElement& element, RenderContext& context);
