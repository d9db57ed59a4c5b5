// Star Caustic: a star-shaped caustic.
#include "renderers.h"

void renderStarCaustic(const FlareElement&, RenderContext&) {
    // Not drawn yet.
}
