// One comb of the Aperture Reflection: a row of fading light rays that
// start on a short line through (x, y) and fan out across it.
#pragma once

#include <cstdint>

#include "plugin/render/render_context.h"

// angle (degrees) turns the line of ray starts, (cos, sin) of it; the rays
// leave towards (-sin, cos), so -90 at the left border points right, 0 at
// the top points down. rays <= 0 draws nothing. The middle ray is the
// longest, (fanBrightness + 10) x length; spacing and size set how far apart
// the starts lie; noiseAmount bends and dims the rays by smooth noise that
// follows the comb's place in the picture.
void drawApertureComb(float length, int16_t rays, float fanBrightness, float x, float y, float angle,
                      RenderContext& context, float r, float g, float b, float noiseAmount, float spacing,
                      float size);
