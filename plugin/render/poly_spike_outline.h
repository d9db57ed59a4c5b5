// The outline of a PolySpikeBall: a ring of points at random distances
// round the element's centre, winding one or more times round it. The
// renderer fills a shaded triangle between the centre and each pair of
// neighbouring points; tests read the outline to check its shape.
#pragma once

#include <cstdint>

#include "plugin/render/render_context.h"

struct SpikeOutline {
    double centerX;  // the element's centre, render-area pixels, unrounded:
    double centerY;  // only the points made from it are stored as floats
    int16_t points;     // number of outline points, at least 2
    int16_t turns;      // how often the outline winds round the centre
    double step;        // angle between neighbouring points, radians
    double rotation;    // the element's angle, radians
    double baseRadius;  // length of an average spike before its random terms
};

SpikeOutline spikeOutline(const FlareElement& element, const RenderContext& context);

// Outline point i (0 <= i < points) as the vertex it becomes.
void spikePoint(const SpikeOutline& outline, const FlareElement& element, const RenderContext& context,
                int32_t i, float& x, float& y);
