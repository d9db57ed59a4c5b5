// Profiles kept across bands and tiles. A renderer whose profile depends
// only on its element and the context's settings (never on the tile)
// builds it once per run and afterwards recalls it:
// - in place: the arrays still hold it when nothing else wrote them since
//   (every profile writer forgets what the arrays hold);
// - from a copy: the cache keeps a copy of the entries the element's stamp
//   can read, and copies them back after other elements used the arrays.
// The owner of the arrays keeps one cache beside them for the run (or
// none, and nothing is remembered). Copies are bounded by a byte budget;
// a profile that does not fit is simply built every time.
#pragma once

#include <cstddef>

#include "render_context.h"

// Room for kept copies per cache. A profile at a width of 4000 pixels keeps
// some 5 to 50 KB (its stamp's reach, three bytes per entry), so a lens of
// 100 elements fits many times over, and even a profile as long as the
// arrays (3 x 60 entries per column, 720 KB at that width) fits five times;
// yet 15 workers with a cache each stay at 60 MiB in the worst case.
constexpr size_t kProfileCacheBudget = size_t(4) << 20;

struct ProfileCacheSlot;

struct ProfileCache {
    // The element, which of its profiles, and the context's settings.
    using Key = unsigned char[sizeof(FlareElement) + 68];
    bool current;  // the arrays hold the profile of currentKey
    uint64_t currentHash;
    Key currentKey;
    float currentExtent;  // what the renderer needs beside the arrays (its stamp radius)
    ProfileCacheSlot* slots;  // hash table of kept copies; null: in place only
    int32_t slotCount;        // a power of two
    int32_t kept;             // slots in use
    size_t bytes;             // held by the table and the copies
    size_t budget;
};

// The arrays are about to change.
inline void forgetProfile(RenderContext& context) {
    if (context.profileCache) context.profileCache->current = false;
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

// Gives the cache room for copies up to `budget` bytes; false (and in
// place only) when not even its table can be had. releaseProfileCache
// frees every copy.
bool attachProfileCache(ProfileCache& cache, size_t budget);
void releaseProfileCache(ProfileCache& cache);
