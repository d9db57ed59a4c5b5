// Chroma Fan and Chroma Hoop: colour-separated fans and hoops.
#include "renderers.h"

void renderChromaFan(const FlareElement&, RenderContext&) {
    // Not drawn yet.
}

void renderChromaHoop(const FlareElement&, RenderContext&) {
    // Not drawn yet.
}
