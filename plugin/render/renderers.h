// One renderer per element type. Each draws the element into the current
// tile of the context; the dispatch from type code to renderer is
// renderElement's alone.
#pragma once

#include "render_context.h"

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
