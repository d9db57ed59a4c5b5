// The Elliptical Caustic's own stamp: an ellipse bent and shaded by warp
// tables, used by nothing else.
#pragma once

#include <cstdint>

#include "plugin/render/render_context.h"

// Lays the context's profile around (x, y) so that profile entry 255 falls
// on the rim of the unwarped ellipse of the given radius (in pixels), and
// screen-blends it into the current tile. pAmount bends the ellipse along
// its rotated p axis, qAmount along its q axis, stretch widens it towards
// its ends and shadeDepth darkens it away from its diagonals; all four at 0
// leave a plain circle. angleDegrees turns it (57.2 degrees to the radian),
// and a nonzero anamorphic doubles its width.
void stampCaustic(const RenderContext& context, float x, float y, float radius, float pAmount, float qAmount,
                  float angleDegrees, float shadeDepth, float stretch, uint8_t anamorphic);
