/*
 * Fills a new element from its type's row in the element type table, or from a fixed fallback row
 * when the code has none, and builds the starting lens on top of that. setDefaultLens first gives
 * a slot its type's defaults and then overrides single fields, so the overrides must follow the
 * setDefaultElement call.
 */
#include "plugin/model/element_defaults.h"

#include <cstring>

#include "plugin/model/element_types.h"

namespace {

// What an element of a code without a type (7, 8, unknown codes) starts with.
constexpr ElementDefaults kNoTypeDefaults = {
    1.0f, 1.0f, 15.0f, 50.0f, 1.0f, 20, 8, 5, 200, 1000, 300, 0, {255, 255, 255}, {255, 255, 255}};

void setColor(uint8_t (&color)[4], const uint8_t (&rgb)[3]) {
    color[0] = rgb[0];
    color[1] = rgb[1];
    color[2] = rgb[2];
    color[3] = 255;
}

// Leaves the fourth byte alone, so it suits only a colour that setDefaultElement has already
// filled: spread.color1 becomes 20, 30, 50 and keeps its 255.
void setColor(uint8_t (&color)[4], uint8_t r, uint8_t g, uint8_t b) {
    color[0] = r;
    color[1] = g;
    color[2] = b;
}

}  // namespace

void setDefaultElement(int16_t type, FlareElement& element) {
    const ElementTypeInfo* info = findElementType(type);
    const ElementDefaults& d = info ? info->defaults : kNoTypeDefaults;
    FlareElement& e = element;
    e.type = type;
    e.brightness = d.brightness;
    e.scale = d.scale;
    e.angle = d.angle;
    e.softness = d.softness;
    e.position = d.position;
    e.extraA = -1.0f;
    e.extraB = 1.0f;
    e.count = d.count;
    e.extraCount = d.extraCount;
    e.sides = d.sides;
    e.seed1 = d.seed1;
    e.seed2 = d.seed2;
    e.seed3 = d.seed3;
    e.anamorphic = 0;
    e.option = d.option;
    e.enabled = 1;
    setColor(e.color1, d.color1);
    setColor(e.color2, d.color2);
    // Stays as the slot only for a code without a row; for a known type the copy below overwrites
    // it with "p".
    e.name[0] = 0;
    if (info) {
        // The literal carries the "p" slot letter; copy it with its zero.
        std::memcpy(element.name, info->defaultName, std::strlen(info->defaultName) + 1);
    }
}

void setDefaultLens(Lens& lens) {
    lens.count = 1;
    FlareElement& glow = lens.elements[0];
    setDefaultElement(kGlowBall, glow);
    glow.option = 1;
    glow.anamorphic = 1;

    lens.count = 2;
    FlareElement& spread = lens.elements[1];
    setDefaultElement(kPolySpread, spread);
    spread.extraA = -2.0f;
    spread.extraB = 0.625f;
    spread.count = 42;
    spread.scale = 0.37f;
    setColor(spread.color1, 20, 30, 50);
    spread.seed1 = 291;
    spread.seed2 = 1458;
    spread.seed3 = 437;
    spread.anamorphic = 1;

    lens.count = 3;
    FlareElement& star = lens.elements[2];
    setDefaultElement(kStarFilter, star);
    star.anamorphic = 1;
}
