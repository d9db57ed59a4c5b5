// FadedRing: a soft ring.
#include "renderers.h"

void renderFadedRing(const FlareElement&, RenderContext&) {
    // Not drawn yet.
}
