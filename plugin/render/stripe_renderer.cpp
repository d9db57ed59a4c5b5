// Stripe: a band of light across the image.
#include "renderers.h"

void renderStripe(const FlareElement&, RenderContext&) {
    // Not drawn yet.
}
