#include "stroke_memo.h"

#include <cstdlib>
#include <cstring>

#include "drawing_key.h"

namespace {

// The element and the settings its strokes may depend on.
void makeKey(const FlareElement& element, const RenderContext& c, StrokeList::Key& key) {
    std::memset(key, 0, sizeof key);
    drawingKey(element, c, key);
}

static_assert(kDrawingKeyBytes <= sizeof(StrokeList::Key), "the key's room for the settings");
static_assert(sizeof(RecordedStroke) == 52, "the size the memo budgets are reckoned in");

StrokeList* findList(StrokeMemo& memo, const StrokeList::Key& key) {
    for (int32_t i = 0; i < memo.listCount; ++i) {
        if (std::memcmp(memo.lists[i].key, key, sizeof key) == 0) return &memo.lists[i];
    }
    return nullptr;
}

RayReach unionOf(const RayReach& a, const RayReach& b) {
    return {a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
            a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}

void dropBuffer(StrokeMemo& memo) {
    if (memo.buffer) memo.used -= static_cast<size_t>(memo.bufferCapacity) * sizeof(RecordedStroke);
    std::free(memo.buffer);
    memo.buffer = nullptr;
    memo.bufferCount = memo.bufferCapacity = 0;
}

// Room for one more list entry, within the budget; false when there is none.
bool growLists(StrokeMemo& memo) {
    if (memo.listCount < memo.listCapacity) return true;
    const int32_t capacity = memo.listCapacity ? memo.listCapacity * 2 : 16;
    const size_t more = static_cast<size_t>(capacity - memo.listCapacity) * sizeof(StrokeList);
    if (more > memo.budget - memo.used) return false;
    void* lists = std::realloc(memo.lists, static_cast<size_t>(capacity) * sizeof(StrokeList));
    if (!lists) return false;
    memo.lists = static_cast<StrokeList*>(lists);
    memo.listCapacity = capacity;
    memo.used += more;
    return true;
}

}  // namespace

StrokeMemo makeStrokeMemo(size_t budget) {
    StrokeMemo memo = {};
    memo.budget = budget;
    return memo;
}

void releaseStrokeMemo(StrokeMemo& memo) {
    for (int32_t i = 0; i < memo.listCount; ++i) {
        std::free(memo.lists[i].strokes);
        std::free(memo.lists[i].groups);
    }
    std::free(memo.lists);
    std::free(memo.buffer);
    const size_t budget = memo.budget;
    memo = makeStrokeMemo(budget);
}

bool replayStrokes(const FlareElement& element, RenderContext& context) {
    StrokeMemo* memo = context.strokeMemo;
    if (!memo || memo->recording) return false;
    StrokeList::Key key;
    makeKey(element, context, key);
    const StrokeList* list = findList(*memo, key);
    if (!list || !list->kept) return false;
    for (int32_t g = 0, first = 0; first < list->count; ++g, first += kStrokesPerGroup) {
        if (reachMissesTile(list->groups[g], context)) continue;
        const int32_t end = list->count - first < kStrokesPerGroup ? list->count : first + kStrokesPerGroup;
        for (int32_t i = first; i < end; ++i) {
            const RecordedStroke& stroke = list->strokes[i];
            if (!reachMissesTile(stroke.reach, context)) drawRay(stroke.segment, context);
        }
    }
    return true;
}

bool beginStrokeRecording(const FlareElement& element, RenderContext& context) {
    StrokeMemo* memo = context.strokeMemo;
    if (!memo || memo->recording) return false;
    StrokeList::Key key;
    makeKey(element, context, key);
    if (findList(*memo, key)) return false;  // known not to fit
    memo->recording = true;
    memo->overflowed = false;
    memo->bufferCount = 0;
    return true;
}

void recordStroke(StrokeMemo& memo, const RaySegment& segment) {
    if (memo.overflowed) return;
    if (memo.bufferCount == memo.bufferCapacity) {
        // Doubling, but never past what is left of the budget.
        const size_t left = (memo.budget - memo.used) / sizeof(RecordedStroke);
        size_t more = memo.bufferCapacity ? static_cast<size_t>(memo.bufferCapacity) : 1024;
        if (more > left) more = left;
        if (more == 0 || static_cast<size_t>(memo.bufferCapacity) + more > INT32_MAX / 2) {
            memo.overflowed = true;
            dropBuffer(memo);
            return;
        }
        const size_t capacity = static_cast<size_t>(memo.bufferCapacity) + more;
        void* buffer = std::realloc(memo.buffer, capacity * sizeof(RecordedStroke));
        if (!buffer) {
            memo.overflowed = true;
            dropBuffer(memo);
            return;
        }
        memo.buffer = static_cast<RecordedStroke*>(buffer);
        memo.bufferCapacity = static_cast<int32_t>(capacity);
        memo.used += more * sizeof(RecordedStroke);
    }
    memo.buffer[memo.bufferCount++] = RecordedStroke{segment, rayReach(segment)};
}

void endStrokeRecording(const FlareElement& element, RenderContext& context) {
    StrokeMemo* memo = context.strokeMemo;
    if (!memo || !memo->recording) return;
    memo->recording = false;
    if (!growLists(*memo)) {
        dropBuffer(*memo);
        return;
    }
    StrokeList& list = memo->lists[memo->listCount];
    makeKey(element, context, list.key);
    list.kept = false;
    list.strokes = nullptr;
    list.groups = nullptr;
    list.count = 0;
    ++memo->listCount;
    if (memo->overflowed) return;
    const int32_t count = memo->bufferCount;
    if (count == 0) {
        dropBuffer(*memo);
        list.kept = true;  // an element that draws nothing here draws nothing on every tile
        return;
    }
    // What the buffer has spare goes back first.
    const size_t strokeBytes = static_cast<size_t>(count) * sizeof(RecordedStroke);
    if (count < memo->bufferCapacity) {
        void* shrunk = std::realloc(memo->buffer, strokeBytes);
        if (shrunk) {
            memo->buffer = static_cast<RecordedStroke*>(shrunk);
            memo->used -= static_cast<size_t>(memo->bufferCapacity) * sizeof(RecordedStroke) - strokeBytes;
            memo->bufferCapacity = count;
        }
    }
    const int32_t groups = (count + kStrokesPerGroup - 1) / kStrokesPerGroup;
    const size_t groupBytes = static_cast<size_t>(groups) * sizeof(RayReach);
    RayReach* reaches =
        groupBytes <= memo->budget - memo->used ? static_cast<RayReach*>(std::malloc(groupBytes)) : nullptr;
    if (!reaches) {
        dropBuffer(*memo);
        return;
    }
    for (int32_t g = 0; g < groups; ++g) {
        const int32_t first = g * kStrokesPerGroup;
        const int32_t end = count - first < kStrokesPerGroup ? count : first + kStrokesPerGroup;
        RayReach reach = memo->buffer[first].reach;
        for (int32_t i = first + 1; i < end; ++i) reach = unionOf(reach, memo->buffer[i].reach);
        reaches[g] = reach;
    }
    // The buffer becomes the list.
    memo->used += groupBytes;
    list.kept = true;
    list.strokes = memo->buffer;
    list.groups = reaches;
    list.count = count;
    memo->buffer = nullptr;
    memo->bufferCount = memo->bufferCapacity = 0;
}
