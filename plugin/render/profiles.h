// Radial light profiles: per channel a row of byte intensities indexed by
// the distance from an element's centre, four entries per pixel. Round and
// elliptical renderers build one in the context's profileR/G/B arrays with
// a few shapes (the first in replace mode, the rest screened on top), may
// blur and reshape it, and then lay it into the tile with a stamp.
//
// Every operation writes only entries below context.scratchLength.
#pragma once

#include <array>
#include <cstdint>

#include "plugin/render/render_context.h"

// Mode byte of the shapes: 0 replaces the profile (and clears the rest of
// it), any other value screens the shape onto what is already there.
constexpr uint8_t kProfileReplace = 0;
constexpr uint8_t kProfileScreen = 1;

// Entry 0 is 65535; entry k (1..4096) is round(65536 * (12 - log2 k) / 13),
// a scaled logarithm that strictly decreases to 0 at 4096.
extern const std::array<uint16_t, 4097> logTable;

// About 4096 * (x / 4096)^(numerator / denominator) for x in 0..4096, in
// integer arithmetic (scaled logarithm, then a binary search back).
int32_t powerCurve(int32_t x, int16_t numerator, int16_t denominator);

// One byte through the power curve with exponent gamma / base.
uint8_t gammaByte(int32_t v, int16_t gamma, int16_t base);

// Applies gammaByte(entry, gamma, base) to every usable entry of the three
// profile arrays.
void applyProfileGamma(RenderContext& context, int16_t gamma, int16_t base);

// Channel amplitudes r, g, b may exceed 255; each shape scales and clamps
// them per entry. Radii are in pixels, widths in entries.

// Bright centre falling off quadratically to 0 at the radius (at least 2).
void falloffProfile(RenderContext& context, float radius, int16_t r, int16_t g, int16_t b, uint8_t mode);

// Triangular ring of half-width `width` entries peaking `width` entries
// inside the radius (radius at least 4, width at least 4).
void ringProfile(RenderContext& context, float radius, int16_t r, int16_t g, int16_t b, uint8_t mode,
                 int16_t width);

// Flat disc whose edge falls linearly over `width` entries (radius at
// least 2, width at least 4).
void softDiscProfile(RenderContext& context, float radius, int16_t r, int16_t g, int16_t b, uint8_t mode,
                     int16_t width);

// Flat disc with an 8-entry edge (radius at least 2).
void hardDiscProfile(RenderContext& context, float radius, int16_t r, int16_t g, int16_t b, uint8_t mode);

// Dark centre rising quadratically to a bright rim, outside it the hard
// disc's edge; always replaces. Entries of the body are never below 1.
void causticProfile(RenderContext& context, float radius, int16_t r, int16_t g, int16_t b);

// A hole of centerOffset pixels, a rising edge, a plateau and a falling
// edge, the edges shaped by powerCurve with the given exponent. Replace
// mode clears the whole profile first.
void segmentedDiscProfile(RenderContext& context, float insideRamp, float middleWidth, float outsideRamp,
                          float centerOffset, int16_t r, int16_t g, int16_t b, uint8_t mode,
                          int16_t curveNumerator, int16_t curveDenominator);

// Box blur of the first trunc((radius + extent) * 4) entries of the three
// arrays: each becomes the truncated mean of the entries p - radius to
// p + radius - 1 that exist. A radius below 1 does nothing.
void blurProfile(RenderContext& context, int16_t radius, float extent);
