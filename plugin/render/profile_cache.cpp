#include "plugin/render/profile_cache.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>

#include "plugin/render/drawing_key.h"

// One slot of the store: its key, and a copy once the profile is kept
// (`content` entries of each colour array; the entries from `content` up
// to `reach` are zero).
enum class SlotState : uint8_t { free, open, building, kept, refused };

struct ProfileCacheSlot {
    uint64_t hash;
    unsigned char* block;  // the key, then the copy when kept; null: the slot is free
    SlotState state;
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
    unsigned char* p = drawingKey(element, c.settings, key);
    const auto put = [&p](const void* value, size_t size) {
        std::memcpy(p, value, size);
        p += size;
    };
    put(&part, sizeof part);
    put(&c.target.table, sizeof c.target.table);
    put(&c.scratch.scratchLength, sizeof c.scratch.scratchLength);
}

static_assert(kDrawingKeyBytes + sizeof(ProfilePart) + sizeof(void*) + sizeof(int32_t) <= sizeof(ProfileCache::Key),
              "the key's room beside the element");

uint64_t hashOf(const ProfileCache::Key& key) {
    uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (unsigned char byte : key) h = (h ^ byte) * 1099511628211ull;
    return h;
}

// The slot that holds `key`, or the free slot where it would go. Under
// the store's lock.
ProfileCacheSlot& slotFor(ProfileStore& store, uint64_t hash, const ProfileCache::Key& key) {
    const uint32_t mask = static_cast<uint32_t>(store.slotCount - 1);
    for (uint32_t i = static_cast<uint32_t>(hash) & mask;; i = (i + 1) & mask) {
        ProfileCacheSlot& slot = store.slots[i];
        if (!slot.block) return slot;
        if (slot.hash == hash && std::memcmp(slot.block, key, sizeof key) == 0) return slot;
    }
}

// Gives `slot` its key (under the lock); false when the table is full or
// the key's bytes cannot be had.
bool takeSlot(ProfileStore& store, ProfileCacheSlot& slot, uint64_t hash, const ProfileCache::Key& key) {
    if (store.used >= kMostKept) return false;
    unsigned char* block = static_cast<unsigned char*>(std::malloc(sizeof key));
    if (!block) return false;
    std::memcpy(block, key, sizeof key);
    slot = ProfileCacheSlot{hash, block, SlotState::open, 0, 0, 0.0f};
    ++store.used;
    return true;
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
    return reach < context.scratch.scratchLength ? reach : context.scratch.scratchLength;
}

// Copies a kept slot's entries into the arrays. A kept block never changes
// and lives as long as the store, so no lock is needed.
void copyBack(const ProfileCacheSlot& slot, RenderContext& context) {
    // Only the colour arrays carry anything from one element to the next:
    // the working array is written before it is read, within one blur.
    const unsigned char* copy = slot.block + sizeof(ProfileCache::Key);
    const size_t content = static_cast<size_t>(slot.content);
    const size_t zeros = static_cast<size_t>(slot.reach - slot.content);
    for (uint8_t* array : {context.scratch.profileR, context.scratch.profileG, context.scratch.profileB}) {
        std::memcpy(array, copy, content);
        std::memset(array + content, 0, zeros);
        copy += content;
    }
}

// Gives up the cache's claim: the profile is open again for whoever wants it.
void dropClaim(ProfileCache& cache) {
    if (!cache.claimed) return;
    {
        const std::lock_guard<std::mutex> lock(cache.store->mutex);
        if (cache.claimed->state == SlotState::building) cache.claimed->state = SlotState::open;
    }
    cache.claimed = nullptr;
    cache.store->settled.notify_all();
}

}  // namespace

bool recallProfile(const FlareElement& element, RenderContext& context, ProfilePart part, float& extent) {
    ProfileCache* cache = context.memos.profileCache;
    if (!cache || context.scratch.scratchLength <= 0) return false;
    dropClaim(*cache);  // never wait while others may wait for us
    ProfileCache::Key key;
    makeKey(element, context, part, key);
    const uint64_t hash = hashOf(key);
    if (cache->current && cache->currentHash == hash && std::memcmp(key, cache->currentKey, sizeof key) == 0) {
        extent = cache->currentExtent;
        return true;
    }
    ProfileStore* store = cache->store;
    if (!store) return false;
    std::unique_lock<std::mutex> lock(store->mutex);
    ProfileCacheSlot& slot = slotFor(*store, hash, key);
    if (!slot.block && !takeSlot(*store, slot, hash, key)) return false;  // full: built every time
    // Another cache is building it: waiting costs no more than building it
    // too, and leaves the core to the others.
    store->settled.wait(lock, [&slot] { return slot.state != SlotState::building; });
    if (slot.state == SlotState::open) {
        slot.state = SlotState::building;
        cache->claimed = &slot;
        return false;
    }
    if (slot.state != SlotState::kept) return false;  // too large to keep
    lock.unlock();
    copyBack(slot, context);
    makeCurrent(*cache, hash, key, slot.extent);
    extent = slot.extent;
    return true;
}

void rememberProfile(const FlareElement& element, RenderContext& context, ProfilePart part, float extent,
                     int32_t reach) {
    ProfileCache* cache = context.memos.profileCache;
    if (!cache || context.scratch.scratchLength <= 0) return;
    ProfileCache::Key key;
    makeKey(element, context, part, key);
    const uint64_t hash = hashOf(key);
    makeCurrent(*cache, hash, key, extent);
    ProfileStore* store = cache->store;
    ProfileCacheSlot* claimed = cache->claimed;
    cache->claimed = nullptr;
    if (!store) return;

    // The copy is made before the lock: the readable entries past the last
    // lit one are kept as a count.
    reach = usableReach(context, reach);
    int32_t content = reach;
    while (content > 0 && (context.scratch.profileR[content - 1] | context.scratch.profileG[content - 1] |
                           context.scratch.profileB[content - 1]) == 0) {
        --content;
    }
    const size_t size = sizeof key + 3 * static_cast<size_t>(content);
    unsigned char* block = static_cast<unsigned char*>(std::malloc(size));
    if (block) {
        std::memcpy(block, key, sizeof key);
        unsigned char* copy = block + sizeof key;
        for (const uint8_t* array : {context.scratch.profileR, context.scratch.profileG, context.scratch.profileB}) {
            std::memcpy(copy, array, static_cast<size_t>(content));
            copy += content;
        }
    }
    {
        const std::lock_guard<std::mutex> lock(store->mutex);
        ProfileCacheSlot& slot = slotFor(*store, hash, key);
        if (&slot != claimed && claimed && claimed->state == SlotState::building) claimed->state = SlotState::open;
        // Ours to keep when we claimed it, or when nobody has (a cache
        // that remembers without recalling first).
        bool mayKeep = false;
        if (&slot == claimed) {
            mayKeep = slot.state == SlotState::building;
        } else if (slot.block) {
            mayKeep = slot.state == SlotState::open;
        } else {
            mayKeep = takeSlot(*store, slot, hash, key);
        }
        if (mayKeep) {
            if (block && size <= store->budget - store->bytes) {
                std::free(slot.block);
                slot.block = block;
                block = nullptr;
                slot.state = SlotState::kept;
                slot.content = content;
                slot.reach = reach;
                slot.extent = extent;
                store->bytes += size;
                ++store->kept;
            } else {
                slot.state = SlotState::refused;  // built every time instead
            }
        }
    }
    std::free(block);  // kept already, or no room
    if (claimed) store->settled.notify_all();
}

void settleProfileClaim(RenderContext& context) {
    if (context.memos.profileCache) dropClaim(*context.memos.profileCache);
}

ProfileStore* makeProfileStore(size_t budget) {
    const size_t table = sizeof(ProfileCacheSlot) * kSlotCount;
    if (budget <= table) return nullptr;
    ProfileCacheSlot* slots = static_cast<ProfileCacheSlot*>(std::calloc(kSlotCount, sizeof(ProfileCacheSlot)));
    if (!slots) return nullptr;
    ProfileStore* store = new (std::nothrow) ProfileStore;
    if (!store) {
        std::free(slots);
        return nullptr;
    }
    store->slots = slots;
    store->slotCount = kSlotCount;
    store->used = 0;
    store->kept = 0;
    store->bytes = table;
    store->budget = budget;
    return store;
}

void releaseProfileStore(ProfileStore* store) {
    if (!store) return;
    for (int32_t i = 0; i < store->slotCount; ++i) std::free(store->slots[i].block);
    std::free(store->slots);
    delete store;
}

bool attachProfileCache(ProfileCache& cache, size_t budget) {
    releaseProfileCache(cache);
    cache.store = makeProfileStore(budget);
    cache.ownsStore = cache.store != nullptr;
    return cache.store != nullptr;
}

void shareProfileStore(ProfileCache& cache, ProfileStore* store) {
    releaseProfileCache(cache);
    cache.store = store;
}

void releaseProfileCache(ProfileCache& cache) {
    dropClaim(cache);
    if (cache.ownsStore) releaseProfileStore(cache.store);
    cache.store = nullptr;
    cache.ownsStore = false;
    cache.current = false;
}
