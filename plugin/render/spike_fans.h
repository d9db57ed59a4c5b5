// The fans of the spike family: a narrow bundle of light rays from one
// point, brightest along the bundle's middle. Used by PhotonSpikeBall and
// RandomFan; each ray is a drawRay stroke fading from the centre outwards.
#pragma once

#include <cstdint>

#include "plugin/render/render_context.h"

// One PhotonSpikeBall fan of `rays` rays from (x, y), one 255th of a
// radian apart, starting at `direction` (in turns). Each ray's light is
// the colour fractions squared, scaled by a bell over the fan and clamped
// to 1. Nothing is drawn when rays < 1.
void drawPhotonFan(float length, int16_t rays, float fanBrightness, float x, float y, float direction,
                   RenderContext& context, float r, float g, float b);

// One RandomFan fan of 4 x rays rays (at least 4) from (x, y), centred on
// `direction` (in degrees), lit in the context's tint with a seeded
// flicker. seedShift moves the flicker's seeds.
void drawRandomFan(RenderContext& context, float length, int16_t rays, float fanBrightness, float x, float y,
                   float direction, float seedShift);
