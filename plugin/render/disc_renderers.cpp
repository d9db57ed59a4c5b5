// Disc and Ellipse: round and elliptical reflections.
#include "renderers.h"

void renderDisc(const FlareElement&, RenderContext&) {
    // Not drawn yet.
}

void renderEllipse(const FlareElement&, RenderContext&) {
    // Not drawn yet.
}
