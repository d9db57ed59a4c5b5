// The profile arrays of a context keep the profile that was built in them
// last. A renderer whose profile depends only on its element and the
// context's settings (never on the tile), and whose build starts by
// replacing every entry, finds it still there on the next tile or band, as
// long as nothing else wrote the arrays in between, and skips building it
// again: the same bytes for less work. Every profile writer forgets the
// memo. With a store, the memo also keeps a copy of the last remembered
// profile, which comes back after other elements have used the arrays.
// The owner of the arrays keeps one memo beside them for the run (or none,
// and nothing is remembered).
#pragma once

#include "render_context.h"

struct ProfileMemo {
    using Key = unsigned char[sizeof(FlareElement) + 64];  // the element and the context's settings
    bool valid;    // the arrays hold the profile of `key`
    Key key;
    float extent;  // what the renderer needs beside the arrays (its stamp radius)
    uint8_t* store;  // null, or room for a copy of the three colour arrays
    int32_t storeLength;  // entries per array in the store
    bool stored;     // the store holds the profile of storedKey
    Key storedKey;
    float storedExtent;
};

// The arrays are about to change.
inline void forgetProfile(RenderContext& context) {
    if (context.profileMemo) context.profileMemo->valid = false;
}

// True (with its extent) when the arrays hold, or now again hold, the
// profile that `element` built under the context's present settings.
bool recallProfile(const FlareElement& element, RenderContext& context, float& extent);

// The arrays now hold the profile of `element` under the present settings.
void rememberProfile(const FlareElement& element, RenderContext& context, float extent);

// Gives the memo a store for arrays of scratchLength entries; false (and
// no store) when the memory cannot be had. releaseProfileStore frees it.
bool attachProfileStore(ProfileMemo& memo, int32_t scratchLength);
void releaseProfileStore(ProfileMemo& memo);
