// SpikeBall, PhotonSpikeBall and RandomFan: sprays of light rays.
#include "renderers.h"

void renderSpikeBall(const FlareElement&, RenderContext&) {
    // Not drawn yet.
}

void renderPhotonSpikeBall(const FlareElement&, RenderContext&) {
    // Not drawn yet.
}

void renderRandomFan(const FlareElement&, RenderContext&) {
    // Not drawn yet.
}
