// The start of the key under which the memos keep what an element drew or
// built: the element's bytes and the context's settings, the whole record
// (never the tile, nor where its pixels are). Neither record has padding,
// so equal bytes are equal keys.
#pragma once

#include <cstddef>
#include <cstring>

#include "plugin/render/render_context.h"

// A setting is a member of RenderSettings and so in every key without
// further edits. The context holds nothing but its four parts, so nothing
// a drawing depends on can sit beside them and miss the key; and the
// settings' size makes whoever adds one check that it is a setting (what a
// drawing may depend on, not a part of the tile) and keeps the record
// packed.
static_assert(sizeof(RenderContext) ==
                  sizeof(RenderSettings) + sizeof(RenderTarget) + sizeof(ProfileArrays) + sizeof(RenderMemos),
              "the render context holds only its settings, target, scratch arrays and memos");
static_assert(sizeof(RenderSettings) == 48, "a setting was added or removed: check that it belongs in the memos' key");

// The bytes drawingKey writes.
constexpr size_t kDrawingKeyBytes = sizeof(FlareElement) + sizeof(RenderSettings);

// Writes the key of `element` under `settings` to key[0 ..
// kDrawingKeyBytes) and returns the byte after it, where a memo that keys
// on more goes on.
inline unsigned char* drawingKey(const FlareElement& element, const RenderSettings& settings, unsigned char* key) {
    std::memcpy(key, &element, sizeof element);
    std::memcpy(key + sizeof element, &settings, sizeof settings);
    return key + kDrawingKeyBytes;
}
