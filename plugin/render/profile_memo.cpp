/*
 * Spares a renderer from rebuilding a profile when neither its element nor its settings changed. A
 * renderer asks recallProfile first, builds the colour arrays on a miss, then calls
 * rememberProfile. The memo tracks two profiles: the one the arrays hold now (key, valid) and one
 * copy in the store (storedKey, stored), which can outlive it. Whatever overwrites the arrays must
 * clear valid, or a recall in place would return stale colours.
 */
#include "profile_memo.h"

#include <cstdlib>
#include <cstring>

namespace {

// The element's bytes and every setting a profile may depend on (not the
// tile, nor where its pixels are), packed without padding.
void makeKey(const FlareElement& element, const RenderContext& c, ProfileMemo::Key& key) {
    // Keys are compared over their full size, so the bytes left unwritten at the end must be equal
    // too.
    std::memset(key, 0, sizeof key);
    unsigned char* p = key;
    const auto put = [&p](const void* value, size_t size) {
        std::memcpy(p, value, size);
        p += size;
    };
    put(&element, sizeof element);
    const float floats[] = {c.colorR, c.colorG, c.colorB, c.brightness, c.tintR, c.tintG,
                            c.tintB,  c.centerX, c.centerY, c.scale, c.phase};
    put(floats, sizeof floats);
    put(&c.table, sizeof c.table);
    put(&c.scratchLength, sizeof c.scratchLength);
    put(&c.width, sizeof c.width);
    put(&c.height, sizeof c.height);
}

// With 8-byte pointers this is 44 + 8 + 4 + 2 + 2 = 60 bytes. put checks no bounds, so a setting
// added to makeKey must be counted here.
static_assert(sizeof(float) * 11 + sizeof(void*) + 4 + 2 + 2 <= 64, "the key's room for the settings");

bool storeFits(const ProfileMemo& memo, const RenderContext& context) {
    return memo.store && context.scratchLength > 0 && context.scratchLength <= memo.storeLength;
}

}  // namespace

bool recallProfile(const FlareElement& element, RenderContext& context, float& extent) {
    ProfileMemo* memo = context.profileMemo;
    if (!memo) return false;
    ProfileMemo::Key key;
    makeKey(element, context, key);
    if (memo->valid && std::memcmp(key, memo->key, sizeof key) == 0) {
        extent = memo->extent;
        return true;
    }
    if (!memo->stored || !storeFits(*memo, context) || std::memcmp(key, memo->storedKey, sizeof key) != 0)
        return false;
    // Only the colour arrays carry anything from one element to the next:
    // the working array is written before it is read, within one blur.
    const size_t n = static_cast<size_t>(context.scratchLength);
    // The three arrays lie n apart, not storeLength apart; scratchLength is in the key, so a match
    // guarantees the n used when storing.
    std::memcpy(context.profileR, memo->store, n);
    std::memcpy(context.profileG, memo->store + n, n);
    std::memcpy(context.profileB, memo->store + 2 * n, n);
    std::memcpy(memo->key, key, sizeof key);
    memo->extent = memo->storedExtent;
    memo->valid = true;
    extent = memo->extent;
    return true;
}

void rememberProfile(const FlareElement& element, RenderContext& context, float extent) {
    ProfileMemo* memo = context.profileMemo;
    if (!memo) return;
    makeKey(element, context, memo->key);
    memo->extent = extent;
    memo->valid = true;
    // When the arrays don't fit, the earlier copy stays recallable under its own key.
    if (!storeFits(*memo, context)) return;
    const size_t n = static_cast<size_t>(context.scratchLength);
    std::memcpy(memo->store, context.profileR, n);
    std::memcpy(memo->store + n, context.profileG, n);
    std::memcpy(memo->store + 2 * n, context.profileB, n);
    std::memcpy(memo->storedKey, memo->key, sizeof memo->key);
    memo->storedExtent = extent;
    memo->stored = true;
}

// On failure the memo has no store and recalls in place only.
bool attachProfileStore(ProfileMemo& memo, int32_t scratchLength) {
    releaseProfileStore(memo);
    if (scratchLength <= 0) return false;
    memo.store = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(scratchLength) * 3));
    if (!memo.store) return false;
    memo.storeLength = scratchLength;
    return true;
}

// Leaves valid alone, since the arrays still hold their profile.
void releaseProfileStore(ProfileMemo& memo) {
    std::free(memo.store);
    memo.store = nullptr;
    memo.storeLength = 0;
    memo.stored = false;
}
