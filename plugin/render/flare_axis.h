// Where a round or elliptical element sits on the flare axis (the line from
// the image centre through the flare centre), how far it lies from the
// image centre, and the squashed, shaded ellipse that distance gives it.
// Shared by the Disc, Ellipse and FadedRing renderers.
#pragma once

#include <cstdint>

#include "plugin/render/center_distance.h"
#include "plugin/render/float_to_int.h"
#include "plugin/render/numeric.h"
#include "plugin/render/render_context.h"

namespace flare_axis {

struct AxisPlacement {
    float x;  // element centre, render-area pixels
    float y;
    float toCenterX;  // offset from the element to the image centre
    float toCenterY;
    // Distance to the image centre as a fraction of the render area's
    // width: fastDistance of twice the truncated offsets over twice the
    // width. Offsets past the 16-bit range are measured without wrapping
    // (a wrapped distance made far elements squash and shade at random).
    float distance;
};

// The render area must be at least one pixel wide.
inline AxisPlacement placeOnAxis(const FlareElement& element, const RenderContext& context) {
    const double halfW = context.settings.width * 0.5;
    const double halfH = context.settings.height * 0.5;
    AxisPlacement p;
    p.x = static_cast<float>(halfW + (double(context.settings.centerX) - halfW) * element.position);
    p.y = static_cast<float>(halfH + (double(context.settings.centerY) - halfH) * element.position);
    p.toCenterX = static_cast<float>(halfW - p.x);
    p.toCenterY = static_cast<float>(halfH - p.y);
    const double d = center_distance::doubledDistance(p.toCenterX, p.toCenterY);
    p.distance = static_cast<float>(d / (2.0 * context.settings.width));
    return p;
}

// Squash of the ellipse along the line to the image centre: 1 - J / 3,
// with the single-precision third.
inline float axisSquash(float distance) {
    constexpr double kThird = static_cast<double>(1.0f / 3.0f);
    return static_cast<float>((1.0 - distance + 2.0) * kThird);
}

// Ramp slope of the shading across the ellipse: 2J of full level.
inline float axisRampSlope(float distance) { return distance + distance; }

// True when the context has pixels and profile room to draw into.
inline bool hasDrawingArea(const RenderContext& context) {
    return context.settings.width > 0 && context.settings.height > 0 && context.scratch.scratchLength > 0;
}

}  // namespace flare_axis
