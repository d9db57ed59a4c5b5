#include "profile_cache.h"
#include "render_context.h"
#include "renderers.h"
#include "stroke_memo.h"

void renderLens(const Lens& lens, RenderContext& context) {
    for (int i = 0; i < lens.count; ++i) {
        const FlareElement& element = lens.elements[i];
        if (element.enabled) renderElement(element, context);
    }
}

namespace {

void drawElement(const FlareElement& element, RenderContext& context) {
    switch (element.type) {
    case kGlowBall: renderGlowBall(element, context); break;
    case kSpikeBall: renderSpikeBall(element, context); break;
    case kStarFilter: renderStarFilter(element, context); break;
    case kPolySpread: renderPolySpread(element, context); break;
    case kCircleSpread: renderCircleSpread(element, context); break;
    case kEllipticalCaustic: renderEllipticalCaustic(element, context); break;
    case kStarCaustic: renderStarCaustic(element, context); break;
    case kFadedRing: renderFadedRing(element, context); break;
    case kStripe: renderStripe(element, context); break;
    case kRandomFan: renderRandomFan(element, context); break;
    case kPolySpikeBall: renderPolySpikeBall(element, context); break;
    case kPhotonSpikeBall: renderPhotonSpikeBall(element, context); break;
    case kApertureReflection: renderApertureReflection(element, context); break;
    case kChromaHoop: renderChromaHoop(element, context); break;
    case kSinglePoly: renderSinglePoly(element, context); break;
    case kDisc: renderDisc(element, context); break;
    case kEllipse: renderEllipse(element, context); break;
    case kSparkle: renderSparkle(element, context); break;
    case kChromaFan: renderChromaFan(element, context); break;
    default: break;  // 7, 8 and unknown codes are kept but never drawn
    }
}

}  // namespace

void renderElement(const FlareElement& element, RenderContext& context) {
    // An element of strokes only is recorded once and from then on its
    // strokes are replayed.
    if (context.strokeMemo && drawsOnlyStrokes(element.type)) {
        drawStrokesThroughMemo(element, context, drawElement);
    } else {
        drawElement(element, context);
    }
    settleProfileClaim(context);
}
