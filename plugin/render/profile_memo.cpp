#include "profile_memo.h"

#include <cstring>

namespace {

// The element's bytes and every setting a profile may depend on (not the
// tile, nor where its pixels are), packed without padding.
void makeKey(const FlareElement& element, const RenderContext& c, unsigned char* key) {
    std::memset(key, 0, sizeof(ProfileMemo::key));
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

static_assert(sizeof(float) * 11 + sizeof(void*) + 4 + 2 + 2 <= 64, "the key's room for the settings");

}  // namespace

bool recallProfile(const FlareElement& element, const RenderContext& context, float& extent) {
    const ProfileMemo* memo = context.profileMemo;
    if (!memo || !memo->valid) return false;
    unsigned char key[sizeof(ProfileMemo::key)];
    makeKey(element, context, key);
    if (std::memcmp(key, memo->key, sizeof key) != 0) return false;
    extent = memo->extent;
    return true;
}

void rememberProfile(const FlareElement& element, RenderContext& context, float extent) {
    ProfileMemo* memo = context.profileMemo;
    if (!memo) return;
    makeKey(element, context, memo->key);
    memo->extent = extent;
    memo->valid = true;
}
