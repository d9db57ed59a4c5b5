// Aperture Reflection: a comb of aperture-shaped reflections.
#include "renderers.h"

void renderApertureReflection(const FlareElement&, RenderContext&) {
    // Not drawn yet.
}
