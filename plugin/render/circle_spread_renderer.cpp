// CircleSpread: a spread of circular reflections.
#include "renderers.h"

void renderCircleSpread(const FlareElement&, RenderContext&) {
    // Not drawn yet.
}
