// Single Poly, PolySpread and PolySpikeBall: polygon reflections.
#include "renderers.h"

void renderSinglePoly(const FlareElement&, RenderContext&) {
    // Not drawn yet.
}

void renderPolySpread(const FlareElement&, RenderContext&) {
    // Not drawn yet.
}

void renderPolySpikeBall(const FlareElement&, RenderContext&) {
    // Not drawn yet.
}
