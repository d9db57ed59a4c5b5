// One anti-aliased streak of light, about 1.8 pixels wide, fading linearly
// along its length: the stroke of every ray-like element.
#pragma once

#include <cstdint>

#include "plugin/render/render_context.h"

struct RaySegment {
    float x0;  // start, render-area pixels
    float y0;
    float x1;  // end
    float y1;
    float red;    // peak intensity of the first colour byte, 1.0 = full
    float width;  // stroke width in pixels, below 2 (renderers pass 1.8)
    float green;
    float blue;
    int16_t fadeMode;  // 2: brightest at the midpoint; otherwise at the start
};

// Screen-blends the segment into the current tile of the context. The
// column (or row) holding the start point is never drawn.
void drawRay(const RaySegment& segment, RenderContext& context);

// The render-area pixels a segment can light: columns left..right and rows
// top..bottom, both inclusive; the int32 extremes stand for "no bound".
// drawRay draws nothing, and returns at once, in a tile this box misses.
struct RayReach {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

RayReach rayReach(const RaySegment& segment);

inline bool reachMissesTile(const RayReach& reach, const RenderContext& context) {
    return reach.right < context.target.tileLeft || reach.left >= context.target.tileRight ||
           reach.bottom < context.target.tileTop || reach.top >= context.target.tileBottom;
}
