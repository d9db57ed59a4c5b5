/*
 * Keeps the strokes an element hands to the light ray in lists found by a byte key, and draws
 * later tiles from them. A replay that finds no list claims an entry, the draw function then fills
 * a buffer private to the memo, and ending the recording hands that buffer to the entry, from
 * which a second replay draws. Memos meet only in the store, whose list array and byte count are
 * guarded by its mutex. A claim has to be settled, kept or not, because other memos may be waiting
 * on it.
 */
#include "plugin/render/stroke_memo.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "plugin/render/drawing_key.h"

namespace {

// The element and the settings its strokes may depend on.
void makeKey(const FlareElement& element, const RenderContext& c, StrokeList::Key& key) {
    // Keys are compared with memcmp, so any byte drawingKey leaves unwritten must be equal in all
    // of them. The parameter is a reference to an array, so sizeof covers its full length.
    std::memset(key, 0, sizeof key);
    drawingKey(element, c.settings, key);
}

static_assert(sizeof(RecordedStroke) == 52, "the size the memo budgets are reckoned in");

// The index of the list under `key`, or -1. Under the store's lock.
int32_t findList(const StrokeStore& store, const StrokeList::Key& key) {
    // A key occurs at most once, since an entry is claimed only after this search has missed under
    // the same lock.
    for (int32_t i = 0; i < store.listCount; ++i) {
        if (std::memcmp(store.lists[i].key, key, sizeof key) == 0) return i;
    }
    return -1;
}

RayReach unionOf(const RayReach& a, const RayReach& b) {
    return {a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
            a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}

void dropBuffer(StrokeMemo& memo) {
    // The refund follows the capacity, not the strokes in use, because that is what recordStroke
    // charged. The lock is taken here, so a caller must not hold it.
    if (memo.buffer) {
        const std::lock_guard<std::mutex> lock(memo.store->mutex);
        memo.store->used -= static_cast<size_t>(memo.bufferCapacity) * sizeof(RecordedStroke);
    }
    std::free(memo.buffer);
    memo.buffer = nullptr;
    memo.bufferCount = memo.bufferCapacity = 0;
}

// Room for one more list entry, within the budget; false when there is
// none. Under the store's lock.
bool growLists(StrokeStore& store) {
    if (store.listCount < store.listCapacity) return true;
    // Capacities run 16, 32, 64 and so on; only the added entries are charged, so going from 16 to
    // 32 costs 16 entries.
    const int32_t capacity = store.listCapacity ? store.listCapacity * 2 : 16;
    const size_t more = static_cast<size_t>(capacity - store.listCapacity) * sizeof(StrokeList);
    // Each charge is checked against the remainder first, so used stays within budget and this
    // unsigned subtraction cannot wrap.
    if (more > store.budget - store.used) return false;
    void* lists = std::realloc(store.lists, static_cast<size_t>(capacity) * sizeof(StrokeList));
    // A failed realloc leaves the old array valid, and neither the capacity nor the charge has
    // changed yet.
    if (!lists) return false;
    store.lists = static_cast<StrokeList*>(lists);
    store.listCapacity = capacity;
    store.used += more;
    return true;
}

// A new list under `key`, being recorded by the memo that asked; -1 when
// the list of lists has no room. Under the store's lock.
int32_t claimList(StrokeStore& store, const StrokeList::Key& key) {
    if (!growLists(store)) return -1;
    // The grown array is raw memory, so the fields are filled in before listCount makes the entry
    // findable.
    StrokeList& list = store.lists[store.listCount];
    std::memcpy(list.key, key, sizeof key);
    list.recording = true;
    list.kept = false;
    list.strokes = nullptr;
    list.groups = nullptr;
    list.count = 0;
    return store.listCount++;
}

// Ends the memo's claim with the list's outcome and wakes the waiting.
void settleList(StrokeMemo& memo, RecordedStroke* strokes, RayReach* groups, int32_t count, bool kept) {
    StrokeStore& store = *memo.store;
    {
        const std::lock_guard<std::mutex> lock(store.mutex);
        // The claim is an index rather than a pointer, since growLists may move the array while a
        // recording runs.
        StrokeList& list = store.lists[memo.claimed];
        list.strokes = strokes;
        list.groups = groups;
        list.count = count;
        list.kept = kept;
        list.recording = false;
    }
    memo.claimed = -1;
    // One condition variable serves all the lists, so every waiter is woken and checks its own
    // entry.
    store.settled.notify_all();
}

}  // namespace

StrokeStore* makeStrokeStore(size_t budget) {
    StrokeStore* store = new (std::nothrow) StrokeStore;
    if (!store) return nullptr;
    store->budget = budget;
    store->used = 0;
    store->lists = nullptr;
    store->listCount = store->listCapacity = 0;
    return store;
}

void releaseStrokeStore(StrokeStore* store) {
    if (!store) return;
    // Runs without the lock: no memo may still be using the store, as replays read strokes after
    // unlocking.
    for (int32_t i = 0; i < store->listCount; ++i) {
        std::free(store->lists[i].strokes);
        std::free(store->lists[i].groups);
    }
    std::free(store->lists);
    delete store;
}

StrokeMemo makeSharedStrokeMemo(StrokeStore* store) {
    StrokeMemo memo = {};
    memo.store = store;
    // Zero is a valid list index, so the zeroed field has to become -1.
    memo.claimed = -1;
    return memo;
}

StrokeMemo makeStrokeMemo(size_t budget) {
    StrokeMemo memo = makeSharedStrokeMemo(makeStrokeStore(budget));
    memo.ownsStore = memo.store != nullptr;
    return memo;
}

void releaseStrokeMemo(StrokeMemo& memo) {
    if (memo.store) {
        // The buffer goes first because its bytes are refunded to the store. An open claim is then
        // settled as not kept, or memos waiting for it would never wake; the store itself can go
        // only after both.
        dropBuffer(memo);
        if (memo.claimed >= 0) settleList(memo, nullptr, nullptr, 0, false);
        if (memo.ownsStore) releaseStrokeStore(memo.store);
    }
    std::free(memo.buffer);
    memo = makeSharedStrokeMemo(nullptr);
}

bool replayStrokes(const FlareElement& element, RenderContext& context) {
    StrokeMemo* memo = context.memos.strokeMemo;
    if (!memo || !memo->store || memo->recording) return false;
    StrokeList::Key key;
    makeKey(element, context, key);
    // A claim that no recording followed is given up: the element is then
    // drawn plainly wherever it is met.
    if (memo->claimed >= 0) settleList(*memo, nullptr, nullptr, 0, false);
    StrokeStore& store = *memo->store;
    const RecordedStroke* strokes = nullptr;
    const RayReach* groups = nullptr;
    int32_t count = 0;
    {
        std::unique_lock<std::mutex> lock(store.mutex);
        const int32_t i = findList(store, key);
        if (i < 0) {
            // Nobody has it: this memo records it (beginStrokeRecording).
            memo->claimed = claimList(store, key);
            return false;
        }
        if (store.lists[i].recording && i != memo->claimed) {
            // Waiting releases the mutex, and another memo's claim may move the array meanwhile,
            // so the entry is looked up by index at each check.
            store.settled.wait(lock, [&store, i] { return !store.lists[i].recording; });
        }
        const StrokeList& list = store.lists[i];
        if (!list.kept || list.recording) return false;
        // Strokes and groups have allocations of their own that stay put when the list array
        // grows, so these pointers remain good after unlocking and several workers can replay at
        // once.
        strokes = list.strokes;
        groups = list.groups;
        count = list.count;
    }
    // With 70 strokes the groups start at 0, 32 and 64, and the last holds 6. An empty list runs
    // no pass and still counts as replayed.
    for (int32_t g = 0, first = 0; first < count; ++g, first += kStrokesPerGroup) {
        if (reachMissesTile(groups[g], context)) continue;
        const int32_t end = count - first < kStrokesPerGroup ? count : first + kStrokesPerGroup;
        for (int32_t i = first; i < end; ++i) {
            const RecordedStroke& stroke = strokes[i];
            if (!reachMissesTile(stroke.reach, context)) drawRay(stroke.segment, context);
        }
    }
    return true;
}

bool beginStrokeRecording(const FlareElement& element, RenderContext& context) {
    StrokeMemo* memo = context.memos.strokeMemo;
    if (!memo || !memo->store || memo->recording) return false;
    StrokeList::Key key;
    makeKey(element, context, key);
    {
        const std::lock_guard<std::mutex> lock(memo->store->mutex);
        const int32_t i = findList(*memo->store, key);
        if (i < 0) {
            // Reached when no replay claimed the key beforehand, or when its claim found no room,
            // which is then tried once more.
            memo->claimed = claimList(*memo->store, key);
        } else if (i != memo->claimed) {
            return false;  // known not to fit, or recorded elsewhere
        }
    }
    if (memo->claimed < 0) return false;
    // The log points at the memo and the context at the memo's log, so the memo must stay at its
    // address until the recording ends.
    memo->log = StrokeLog{memo, [](void* owner, const RaySegment& segment) {
                              recordStroke(*static_cast<StrokeMemo*>(owner), segment);
                          }};
    context.memos.strokeLog = &memo->log;
    memo->recording = true;
    memo->overflowed = false;
    memo->bufferCount = 0;
    return true;
}

void recordStroke(StrokeMemo& memo, const RaySegment& segment) {
    if (memo.overflowed) return;
    if (memo.bufferCount == memo.bufferCapacity) {
        // Doubling, but never past what is left of the budget.
        StrokeStore& store = *memo.store;
        size_t more = memo.bufferCapacity ? static_cast<size_t>(memo.bufferCapacity) : 1024;
        {
            const std::lock_guard<std::mutex> lock(store.mutex);
            // Whole strokes only: with 5200 bytes left, a full buffer of 1024 grows by 100 to
            // 1124, not to 2048.
            const size_t left = (store.budget - store.used) / sizeof(RecordedStroke);
            if (more > left) more = left;
            // Keeps the capacity within int32_t; a growth of 0 is treated below as an overflow.
            if (static_cast<size_t>(memo.bufferCapacity) + more > INT32_MAX / 2) more = 0;
            // Charged before allocating, so that another memo cannot spend the same bytes while
            // realloc runs unlocked.
            store.used += more * sizeof(RecordedStroke);
        }
        void* buffer =
            more ? std::realloc(memo.buffer, (static_cast<size_t>(memo.bufferCapacity) + more) * sizeof(RecordedStroke))
                 : nullptr;
        if (!buffer) {
            if (more) {
                const std::lock_guard<std::mutex> lock(store.mutex);
                // Only the new part is refunded here; dropBuffer below returns the charge for the
                // old buffer, which a failed realloc leaves allocated.
                store.used -= more * sizeof(RecordedStroke);
            }
            memo.overflowed = true;
            dropBuffer(memo);
            return;
        }
        memo.buffer = static_cast<RecordedStroke*>(buffer);
        memo.bufferCapacity += static_cast<int32_t>(more);
    }
    memo.buffer[memo.bufferCount++] = RecordedStroke{segment, rayReach(segment)};
}

bool endStrokeRecording(const FlareElement& element, RenderContext& context) {
    (void)element;
    StrokeMemo* memo = context.memos.strokeMemo;
    if (!memo || !memo->recording) return false;
    memo->recording = false;
    // The log must be gone before the replay that follows, or drawRay would record the strokes
    // again instead of drawing them.
    context.memos.strokeLog = nullptr;
    if (memo->overflowed) {
        settleList(*memo, nullptr, nullptr, 0, false);
        return false;
    }
    const int32_t count = memo->bufferCount;
    if (count == 0) {
        dropBuffer(*memo);
        settleList(*memo, nullptr, nullptr, 0, true);  // an element that draws nothing here draws nothing on every tile
        return true;
    }
    StrokeStore& store = *memo->store;
    // What the buffer has spare goes back first.
    const size_t strokeBytes = static_cast<size_t>(count) * sizeof(RecordedStroke);
    if (count < memo->bufferCapacity) {
        void* shrunk = std::realloc(memo->buffer, strokeBytes);
        // If shrinking fails, the larger buffer is still valid and its full capacity stays
        // charged.
        if (shrunk) {
            memo->buffer = static_cast<RecordedStroke*>(shrunk);
            const std::lock_guard<std::mutex> lock(store.mutex);
            store.used -= static_cast<size_t>(memo->bufferCapacity) * sizeof(RecordedStroke) - strokeBytes;
            memo->bufferCapacity = count;
        }
    }
    // Rounds up, so 70 strokes give (70 + 31) / 32 = 3 groups.
    const int32_t groups = (count + kStrokesPerGroup - 1) / kStrokesPerGroup;
    const size_t groupBytes = static_cast<size_t>(groups) * sizeof(RayReach);
    bool room = false;
    {
        const std::lock_guard<std::mutex> lock(store.mutex);
        room = groupBytes <= store.budget - store.used;
        if (room) store.used += groupBytes;
    }
    RayReach* reaches = room ? static_cast<RayReach*>(std::malloc(groupBytes)) : nullptr;
    if (!reaches) {
        if (room) {
            const std::lock_guard<std::mutex> lock(store.mutex);
            store.used -= groupBytes;
        }
        dropBuffer(*memo);
        settleList(*memo, nullptr, nullptr, 0, false);
        return false;
    }
    for (int32_t g = 0; g < groups; ++g) {
        const int32_t first = g * kStrokesPerGroup;
        const int32_t end = count - first < kStrokesPerGroup ? count : first + kStrokesPerGroup;
        RayReach reach = memo->buffer[first].reach;
        for (int32_t i = first + 1; i < end; ++i) reach = unionOf(reach, memo->buffer[i].reach);
        reaches[g] = reach;
    }
    // The buffer becomes the list.
    RecordedStroke* strokes = memo->buffer;
    // Ownership passes to the list, and the bytes stay charged. Clearing the memo's pointer keeps
    // a later dropBuffer from freeing or refunding them.
    memo->buffer = nullptr;
    memo->bufferCount = memo->bufferCapacity = 0;
    // Comes after the groups are filled in, since other memos may read them as soon as the entry
    // is settled.
    settleList(*memo, strokes, reaches, count, true);
    return true;
}

void drawStrokesThroughMemo(const FlareElement& element, RenderContext& context,
                            void (*draw)(const FlareElement&, RenderContext&)) {
    if (replayStrokes(element, context)) return;
    if (beginStrokeRecording(element, context)) {
        draw(element, context);  // records only
        if (endStrokeRecording(element, context) && replayStrokes(element, context)) return;
    }
    // Nothing has been drawn by this point, as a recording draws nothing and a failed replay
    // returns before its first stroke, so the element is not drawn twice.
    draw(element, context);
}
