// The start of the key under which the memos keep what an element drew or
// built: the element's bytes and every context setting its drawing may
// depend on (never the tile, nor where its pixels are), packed without
// padding.
#pragma once

#include <cstddef>
#include <cstring>

#include "render_context.h"

// The bytes drawingKey writes.
constexpr size_t kDrawingKeyBytes = sizeof(FlareElement) + sizeof(float) * 11 + sizeof(int16_t) * 2;

// Writes the key of `element` under the settings of `c` to key[0 ..
// kDrawingKeyBytes) and returns the byte after it, where a memo that keys
// on more goes on.
inline unsigned char* drawingKey(const FlareElement& element, const RenderContext& c, unsigned char* key) {
    const float floats[] = {c.settings.colorR,  c.settings.colorG, c.settings.colorB, c.settings.brightness,
                            c.settings.tintR,   c.settings.tintG,  c.settings.tintB,  c.settings.centerX,
                            c.settings.centerY, c.settings.scale,  c.settings.phase};
    std::memcpy(key, &element, sizeof element);
    key += sizeof element;
    std::memcpy(key, floats, sizeof floats);
    key += sizeof floats;
    std::memcpy(key, &c.settings.width, sizeof c.settings.width);
    key += sizeof c.settings.width;
    std::memcpy(key, &c.settings.height, sizeof c.settings.height);
    return key + sizeof c.settings.height;
}
