// One renderer per element type. Each draws the element into the current
// tile of the context; renderElement dispatches through the table below,
// which has a row for each code of the model's element type table.
#pragma once

#include "plugin/render/render_context.h"

using ElementDrawFunction = void (*)(const FlareElement& element, RenderContext& context);

struct ElementRenderer {
    int16_t code;
    ElementDrawFunction draw;
    // It draws nothing but light rays, whose strokes depend on the element
    // and the settings only, never the tile: they are recorded once and
    // replayed (stroke_memo.h).
    bool onlyStrokes;
};

constexpr int kElementRendererCount = 19;
extern const ElementRenderer kElementRenderers[kElementRendererCount];

// The row for a type code, or nullptr for codes that are kept but never
// drawn (7, 8 and any code outside 0..20).
const ElementRenderer* findElementRenderer(int16_t code);

void renderGlowBall(const FlareElement& element, RenderContext& context);
void renderSpikeBall(const FlareElement& element, RenderContext& context);
void renderStarFilter(const FlareElement& element, RenderContext& context);
void renderPolySpread(const FlareElement& element, RenderContext& context);
void renderCircleSpread(const FlareElement& element, RenderContext& context);
void renderEllipticalCaustic(const FlareElement& element, RenderContext& context);
void renderStarCaustic(const FlareElement& element, RenderContext& context);
void renderFadedRing(const FlareElement& element, RenderContext& context);
void renderStripe(const FlareElement& element, RenderContext& context);
void renderRandomFan(const FlareElement& element, RenderContext& context);
void renderPolySpikeBall(const FlareElement& element, RenderContext& context);
void renderPhotonSpikeBall(const FlareElement& element, RenderContext& context);
void renderApertureReflection(const FlareElement& element, RenderContext& context);
void renderChromaHoop(const FlareElement& element, RenderContext& context);
void renderSinglePoly(const FlareElement& element, RenderContext& context);
void renderDisc(const FlareElement& element, RenderContext& context);
void renderEllipse(const FlareElement& element, RenderContext& context);
void renderSparkle(const FlareElement& element, RenderContext& context);
void renderChromaFan(const FlareElement& element, RenderContext& context);
