// The profile arrays of a context keep the profile that was built in them
// last. A renderer whose profile depends only on its element and the
// context's settings (never on the tile) finds it still there on the next
// tile or band, as long as nothing else wrote the arrays in between, and
// skips building it again: the same bytes for less work. Every profile
// writer forgets the memo; the owner of the arrays keeps one memo beside
// them for the run (or none, and nothing is remembered).
#pragma once

#include "render_context.h"

struct ProfileMemo {
    bool valid;
    unsigned char key[sizeof(FlareElement) + 64];  // the element and the context's settings
    float extent;  // what the renderer needs beside the arrays (its stamp radius)
};

// The arrays are about to change.
inline void forgetProfile(RenderContext& context) {
    if (context.profileMemo) context.profileMemo->valid = false;
}

// True (with its extent) when the arrays hold the profile that `element`
// built under the context's present settings.
bool recallProfile(const FlareElement& element, const RenderContext& context, float& extent);

// The arrays now hold the profile of `element` under the present settings.
void rememberProfile(const FlareElement& element, RenderContext& context, float extent);
