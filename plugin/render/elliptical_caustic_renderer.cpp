// Elliptical Caustic: a warped elliptical caustic.
#include "renderers.h"

void renderEllipticalCaustic(const FlareElement&, RenderContext&) {
    // Not drawn yet.
}
