// The default lens through the whole plug-in, in one pass and in tiles,
// with 3 and 4 planes.
#include "tests/cross/plugin_run.h"

CROSS_CASE(default_lens_rgb_one_pass) { return renderThroughPlugin(400, 300, 3); }
CROSS_CASE(default_lens_rgb_tiled) {
    return renderThroughPlugin(700, 660, 3, [](FilterParameters& p) { p.centerFracX = 0.6f; });
}
CROSS_CASE(default_lens_rgba_one_pass) { return renderThroughPlugin(320, 240, 4); }
CROSS_CASE(default_lens_rgba_tiled) {
    return renderThroughPlugin(650, 700, 4, [](FilterParameters& p) {
        p.flareRed = 255;
        p.flareGreen = 180;
        p.flareBlue = 90;
        p.scale = 1.7f;
    });
}
