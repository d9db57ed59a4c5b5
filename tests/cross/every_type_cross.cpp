// A lens holding every element type, through the whole plug-in, in one
// pass and in tiles, with 3 and 4 planes.
#include <cstring>

#include "plugin/model/element_defaults.h"
#include "plugin/model/element_types.h"
#include "tests/cross/plugin_run.h"

namespace {

// The count doubles as the next free slot: it starts at 0 and ends at the number of types, so the
// table must fit the lens's element slots.
void everyType(FilterParameters& p) {
    p.lens.count = 0;
    for (const ElementTypeInfo& t : kElementTypes) setDefaultElement(t.code, p.lens.elements[p.lens.count++]);
    p.centerFracX = 0.3f;
    p.centerFracY = 0.35f;
}

// everyType must run first, as it sets the count that bounds the loop.
void everyTypeEditorPreview(FilterParameters& p) {
    everyType(p);
    for (int i = 0; i < p.lens.count; ++i) {
        FlareElement& e = p.lens.elements[i];
        e.anamorphic = 1;
        e.option = 1;
        e.angle = 33.0f;
        e.count = 60;
    }
    p.scale = 1.3f;
    p.flareRed = 200;
    p.flareGreen = 255;
    p.flareBlue = 120;
}

}  // namespace

CROSS_CASE(every_type_rgb_one_pass) { return renderThroughPlugin(480, 360, 3, everyType); }
// 700000 pixels, above the 409600 up to which threads_cross.cpp treats a render as one pass; the
// 480 x 360 case has 172800.
CROSS_CASE(every_type_rgb_tiled) { return renderThroughPlugin(1000, 700, 3, everyType); }
CROSS_CASE(every_type_rgba_one_pass) { return renderThroughPlugin(480, 360, 4, everyType); }
CROSS_CASE(every_type_rgba_tiled) { return renderThroughPlugin(700, 900, 4, everyType); }
CROSS_CASE(every_type_options_on) { return renderThroughPlugin(400, 300, 3, everyTypeEditorPreview); }
