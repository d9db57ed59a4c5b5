// GlowBall: the round glow around the flare centre.
#include "renderers.h"

void renderGlowBall(const FlareElement&, RenderContext&) {
    // Not drawn yet.
}
