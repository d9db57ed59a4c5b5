// StarFilter and Sparkle: star-filter arms and sparkle pairs.
#include "renderers.h"

void renderStarFilter(const FlareElement&, RenderContext&) {
    // Not drawn yet.
}

void renderSparkle(const FlareElement&, RenderContext&) {
    // Not drawn yet.
}
