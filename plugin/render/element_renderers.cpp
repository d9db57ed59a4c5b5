/*
 * Ties each element type code to the function that draws it and to a strokes-only flag, in one
 * constant table that the lookup below searches.
 */
#include "plugin/render/renderers.h"

#include "plugin/model/element_types.h"

// Compares the two counts only; a repeated code, or a row left out of the table below, still
// compiles.
static_assert(kElementRendererCount == kElementTypeCount, "one renderer for each type of the model's table");

// code, renderer, draws only strokes
const ElementRenderer kElementRenderers[kElementRendererCount] = {
    {kGlowBall, renderGlowBall, false},
    {kSpikeBall, renderSpikeBall, true},
    {kStarFilter, renderStarFilter, true},
    {kPolySpread, renderPolySpread, false},
    {kCircleSpread, renderCircleSpread, false},
    {kEllipticalCaustic, renderEllipticalCaustic, false},
    {kStarCaustic, renderStarCaustic, false},
    {kFadedRing, renderFadedRing, false},
    {kStripe, renderStripe, true},
    {kRandomFan, renderRandomFan, true},
    {kPolySpikeBall, renderPolySpikeBall, false},
    {kPhotonSpikeBall, renderPhotonSpikeBall, true},
    {kApertureReflection, renderApertureReflection, true},
    {kChromaHoop, renderChromaHoop, true},
    {kSinglePoly, renderSinglePoly, false},
    {kDisc, renderDisc, false},
    {kEllipse, renderEllipse, false},
    {kSparkle, renderSparkle, true},
    {kChromaFan, renderChromaFan, true},
};

// Scans from the top, so row order matters only if a code repeats: the first row wins. The result
// points into the constant table, so callers never free it.
const ElementRenderer* findElementRenderer(int16_t code) {
    for (const ElementRenderer& renderer : kElementRenderers) {
        if (renderer.code == code) return &renderer;
    }
    // No row has this code; callers must test for null before using the renderer.
    return nullptr;
}
