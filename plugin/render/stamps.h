// Profile stamps: lay the context's radial profile (four entries per pixel)
// around a centre given in render-area pixels and screen-blend it into the
// pixels of the current tile. Nothing outside the tile is written; the
// profile arrays are only read.
#pragma once

#include <cstdint>

#include "plugin/render/render_context.h"

// A circle; radius is the profile's outer radius in pixels.
void stampRound(const RenderContext& context, float x, float y, float radius);

// The same circle stretched to twice its width.
void stampAnamorphic(const RenderContext& context, float x, float y, float radius);

// An ellipse squashed by `squash` along one axis and rotated by
// angleDegrees (degrees of 57.2 per radian); horizontal offsets count half
// when anamorphic is nonzero.
void stampEllipse(const RenderContext& context, float x, float y, float radius, float squash,
                  float angleDegrees, uint8_t anamorphic);

// As stampEllipse, with a linear brightness ramp across the squashed axis:
// full level on one side falling by rampSlope (its sign picks the side)
// from rampStart on.
void stampShadedEllipse(const RenderContext& context, float x, float y, float radius, float squash,
                        float angleDegrees, float rampSlope, float rampStart, uint8_t anamorphic);

// How many leading profile entries a stamp with these arguments can read,
// wherever its centre and the tile lie: every entry it reads is below the
// result, which is at most scratchLength. Profiles kept across tiles need
// only those entries back.
int32_t stampRoundReach(const RenderContext& context, float radius);
int32_t stampAnamorphicReach(const RenderContext& context, float radius);
// For stampEllipse and stampShadedEllipse alike, anamorphic or not.
int32_t stampEllipseReach(const RenderContext& context, float radius, float squash);
