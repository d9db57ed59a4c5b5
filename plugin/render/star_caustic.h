// The figure of the Star Caustic: a small, solid, four-cusped core inside a
// larger curved outline, shaded from the colour at the core to black at the
// outline.
#pragma once

#include <cstdint>

#include "plugin/render/render_context.h"

// points (at least 1) outline points around (x, y); radius (at least 3) is
// the outline's half height before rotation; angle in degrees turns the
// figure (0 leaves the core lying flat); anamorphic doubles its width.
void drawCaustic(int16_t points, float radius, float angle, float x, float y, const uint8_t color[4],
                 RenderContext& context, uint8_t anamorphic);

// Where a Star Caustic element sits and which way it faces: its centre on
// the flare axis (kept unrounded), the offset from it to the image centre
// (single precision), its distance from the image centre as a fraction of
// the width (at most 1) and the facing angle in degrees.
struct StarCausticPlacement {
    double x;
    double y;
    float dx;
    float dy;
    double distance;
    float facing;
};

StarCausticPlacement placeStarCaustic(const FlareElement& element, const RenderContext& context);
