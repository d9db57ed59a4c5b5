// Profiles kept across bands and tiles. A renderer whose profile depends
// only on its element and the context's settings (never on the tile)
// builds it once per run and afterwards recalls it:
// - in place: the arrays still hold it when nothing else wrote them since
//   (every profile writer forgets what the arrays hold);
// - from a copy: a store keeps a copy of the entries the element's stamp
//   can read, and copies them back after other elements used the arrays.
// Each set of arrays has a cache of its own (what the arrays hold now);
// the copies live in a store that the caches of all workers of a run may
// share, so each profile is built by one worker and read by the others: a
// worker that wants a profile another is building waits for it rather than
// build it too. Copies are bounded by a byte budget; a profile that does
// not fit is simply built every time.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

#include "plugin/render/drawing_key.h"
#include "plugin/render/render_context.h"

// Room for kept copies per store. A profile at a width of 4000 pixels
// keeps some 5 to 50 KB (its stamp's reach, three bytes per entry), so a
// lens of 100 elements fits many times over, and even a profile as long as
// the arrays (3 x 60 entries per column, 720 KB at that width) fits five
// times.
constexpr size_t kProfileCacheBudget = size_t(4) << 20;
// A run's workers share one store of this size: what one store held for
// each worker before, as a few workers' profiles, each built once.
constexpr size_t kSharedProfileStoreBudget = size_t(16) << 20;

struct ProfileCacheSlot;

// The kept copies; thread-safe.
struct ProfileStore {
    std::mutex mutex;
    std::condition_variable settled;  // a profile being built was kept, refused or given up
    ProfileCacheSlot* slots;          // hash table; null: keeps nothing
    int32_t slotCount;                // a power of two
    int32_t used;                     // slots with a key
    int32_t kept;                     // slots with a copy
    size_t bytes;                     // held by the table and the copies
    size_t budget;
};

// A store with room for copies up to `budget` bytes; null when not even its
// table can be had (the caches then recall in place only).
ProfileStore* makeProfileStore(size_t budget);
void releaseProfileStore(ProfileStore* store);

struct ProfileCache {
    // The element and the context's settings, then which of its profiles,
    // the blend table and the arrays' length.
    using Key = unsigned char[kDrawingKeyBytes + 20];
    bool current;  // the arrays hold the profile of currentKey
    uint64_t currentHash;
    Key currentKey;
    float currentExtent;  // what the renderer needs beside the arrays (its stamp radius)
    ProfileStore* store;  // kept copies; null: in place only
    bool ownsStore;       // made by attachProfileCache, released with the cache
    ProfileCacheSlot* claimed;  // the profile these arrays are building for the store
};

// The arrays are about to change.
inline void forgetProfile(RenderContext& context) {
    if (context.memos.profileCache) context.memos.profileCache->current = false;
}

// Which profile of an element: 0 for the renderers that build one; the
// Elliptical Caustic numbers its two stages, CircleSpread its circles.
using ProfilePart = int32_t;

// True (with its extent) when the arrays hold, or now again hold in the
// entries its stamp reads, the profile that `part` of `element` built
// under the context's present settings.
bool recallProfile(const FlareElement& element, RenderContext& context, ProfilePart part, float& extent);

// The arrays now hold the profile of `part` of `element` under the present
// settings; its stamp reads only entries below `reach`. Keeps a copy of
// those entries when the budget has room.
void rememberProfile(const FlareElement& element, RenderContext& context, ProfilePart part, float extent,
                     int32_t reach);

// A miss of recallProfile leaves the profile claimed, so other caches of
// the store wait for it: rememberProfile keeps it, and this gives up a
// claim that was not kept (the end of every element calls it).
void settleProfileClaim(RenderContext& context);

// Gives the cache a store of its own with room for copies up to `budget`
// bytes; false (and in place only) when not even its table can be had.
bool attachProfileCache(ProfileCache& cache, size_t budget);
// Has the cache read and keep copies in `store` (shared; may be null).
void shareProfileStore(ProfileCache& cache, ProfileStore* store);
// Gives up the cache's claim and its store (freed when its own).
void releaseProfileCache(ProfileCache& cache);
