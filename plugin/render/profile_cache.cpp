#include "profile_cache.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "drawing_key.h"

// One kept copy: its key followed by `content` entries of each colour
// array; the entries from `content` up to `reach` are zero.
struct ProfileCacheSlot {
    uint64_t hash;
    unsigned char* block;  // null: the slot is free
    int32_t content;
    int32_t reach;
    float extent;
};

namespace {

constexpr int32_t kSlotCount = 2048;  // a few lenses of CircleSpreads at 100 circles
constexpr int32_t kMostKept = kSlotCount / 4 * 3;

// The element and its settings, then which of its profiles, the blend
// table and the arrays' length.
void makeKey(const FlareElement& element, const RenderContext& c, ProfilePart part, ProfileCache::Key& key) {
    std::memset(key, 0, sizeof key);
    unsigned char* p = drawingKey(element, c, key);
    const auto put = [&p](const void* value, size_t size) {
        std::memcpy(p, value, size);
        p += size;
    };
    put(&part, sizeof part);
    put(&c.table, sizeof c.table);
    put(&c.scratchLength, sizeof c.scratchLength);
}

static_assert(kDrawingKeyBytes + sizeof(ProfilePart) + sizeof(void*) + sizeof(int32_t) <= sizeof(ProfileCache::Key),
              "the key's room beside the element");

uint64_t hashOf(const ProfileCache::Key& key) {
    uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (unsigned char byte : key) h = (h ^ byte) * 1099511628211ull;
    return h;
}

// The slot that holds `key`, or the free slot where it would go.
ProfileCacheSlot& slotFor(ProfileCache& cache, uint64_t hash, const ProfileCache::Key& key) {
    const uint32_t mask = static_cast<uint32_t>(cache.slotCount - 1);
    for (uint32_t i = static_cast<uint32_t>(hash) & mask;; i = (i + 1) & mask) {
        ProfileCacheSlot& slot = cache.slots[i];
        if (!slot.block) return slot;
        if (slot.hash == hash && std::memcmp(slot.block, key, sizeof key) == 0) return slot;
    }
}

void makeCurrent(ProfileCache& cache, uint64_t hash, const ProfileCache::Key& key, float extent) {
    cache.current = true;
    cache.currentHash = hash;
    std::memcpy(cache.currentKey, key, sizeof key);
    cache.currentExtent = extent;
}

// Entries below `reach` that a stamp reads; never more than the arrays hold.
int32_t usableReach(const RenderContext& context, int32_t reach) {
    if (reach < 0) return 0;
    return reach < context.scratchLength ? reach : context.scratchLength;
}

}  // namespace

bool recallProfile(const FlareElement& element, RenderContext& context, ProfilePart part, float& extent) {
    ProfileCache* cache = context.profileCache;
    if (!cache || context.scratchLength <= 0) return false;
    ProfileCache::Key key;
    makeKey(element, context, part, key);
    const uint64_t hash = hashOf(key);
    if (cache->current && cache->currentHash == hash && std::memcmp(key, cache->currentKey, sizeof key) == 0) {
        extent = cache->currentExtent;
        return true;
    }
    if (!cache->slots) return false;
    const ProfileCacheSlot& slot = slotFor(*cache, hash, key);
    if (!slot.block) return false;
    // Only the colour arrays carry anything from one element to the next:
    // the working array is written before it is read, within one blur.
    const unsigned char* copy = slot.block + sizeof key;
    const size_t content = static_cast<size_t>(slot.content);
    const size_t zeros = static_cast<size_t>(slot.reach - slot.content);
    for (uint8_t* array : {context.profileR, context.profileG, context.profileB}) {
        std::memcpy(array, copy, content);
        std::memset(array + content, 0, zeros);
        copy += content;
    }
    makeCurrent(*cache, hash, key, slot.extent);
    extent = slot.extent;
    return true;
}

void rememberProfile(const FlareElement& element, RenderContext& context, ProfilePart part, float extent,
                     int32_t reach) {
    ProfileCache* cache = context.profileCache;
    if (!cache || context.scratchLength <= 0) return;
    ProfileCache::Key key;
    makeKey(element, context, part, key);
    const uint64_t hash = hashOf(key);
    makeCurrent(*cache, hash, key, extent);
    if (!cache->slots || cache->kept >= kMostKept) return;
    ProfileCacheSlot& slot = slotFor(*cache, hash, key);
    if (slot.block) return;  // kept already

    // The readable entries past the last lit one are kept as a count.
    reach = usableReach(context, reach);
    int32_t content = reach;
    while (content > 0 && (context.profileR[content - 1] | context.profileG[content - 1] |
                           context.profileB[content - 1]) == 0) {
        --content;
    }
    const size_t size = sizeof key + 3 * static_cast<size_t>(content);
    if (size > cache->budget - cache->bytes) return;  // built every time instead
    unsigned char* block = static_cast<unsigned char*>(std::malloc(size));
    if (!block) return;
    std::memcpy(block, key, sizeof key);
    unsigned char* copy = block + sizeof key;
    for (const uint8_t* array : {context.profileR, context.profileG, context.profileB}) {
        std::memcpy(copy, array, static_cast<size_t>(content));
        copy += content;
    }
    slot = ProfileCacheSlot{hash, block, content, reach, extent};
    cache->bytes += size;
    ++cache->kept;
}

bool attachProfileCache(ProfileCache& cache, size_t budget) {
    releaseProfileCache(cache);
    const size_t table = sizeof(ProfileCacheSlot) * kSlotCount;
    if (budget <= table) return false;
    cache.slots = static_cast<ProfileCacheSlot*>(std::calloc(kSlotCount, sizeof(ProfileCacheSlot)));
    if (!cache.slots) return false;
    cache.slotCount = kSlotCount;
    cache.bytes = table;
    cache.budget = budget;
    return true;
}

void releaseProfileCache(ProfileCache& cache) {
    if (cache.slots) {
        for (int32_t i = 0; i < cache.slotCount; ++i) std::free(cache.slots[i].block);
    }
    std::free(cache.slots);
    cache.slots = nullptr;
    cache.slotCount = 0;
    cache.kept = 0;
    cache.bytes = 0;
    cache.budget = 0;
    cache.current = false;
}
