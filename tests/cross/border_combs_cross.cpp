// Aperture Reflection combs at two borders (noise, cores) and a Star
// Caustic, with the flare centre near the top left corner: per-ray
// trigonometry and smooth noise, and the caustic's triangles, through the
// whole plug-in in one pass and in tiles.
#include "plugin/model/element_defaults.h"
#include "tests/cross/plugin_run.h"

namespace {

void nearTheCorner(FilterParameters& p) {
    p.lens.count = 2;
    FlareElement& combs = p.lens.elements[0];
    setDefaultElement(kApertureReflection, combs);
    combs.seed2 = 1000;
    combs.sides = 11;
    combs.brightness = 2.0f;
    FlareElement& caustic = p.lens.elements[1];
    setDefaultElement(kStarCaustic, caustic);
    caustic.brightness = 3.0f;
    caustic.anamorphic = 1;
    p.centerFracX = 0.01f;
    p.centerFracY = 0.03f;
}

}  // namespace

CROSS_CASE(border_combs_rgb_one_pass) { return renderThroughPlugin(480, 360, 3, nearTheCorner); }
CROSS_CASE(border_combs_rgba_tiled) { return renderThroughPlugin(1000, 700, 4, nearTheCorner); }
