// Renders one element type at the Lens Editor's limits and with the
// extremes its fields can carry (the largest, smallest and non-finite
// floats, the ends of the 16-bit range), on tiny and thin areas and with
// far-off or non-finite flare centres. The draw must not write outside its
// tile; the sanitizer build also catches any read outside an array or table.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "plugin/model/element_defaults.h"
#include "plugin/render/render_context.h"
#include "tests/support/render_area.h"

namespace field_extremes {

inline void setFloats(FlareElement& e, float v) {
    e.brightness = e.scale = e.softness = e.position = e.angle = v;
}

inline void setShorts(FlareElement& e, int16_t v) { e.count = e.seed1 = e.seed2 = e.seed3 = v; }

struct Variant {
    const char* name;
    void (*change)(FlareElement&);
};

inline const Variant kVariants[] = {
    {"editor maximum", [](FlareElement& e) {
         e.position = 3.0f; e.brightness = 5.0f; e.scale = 5.0f; e.softness = 50.0f; e.count = 100;
         e.seed1 = e.seed2 = e.seed3 = 2000;
     }},
    {"editor minimum", [](FlareElement& e) {
         e.position = -3.0f; e.brightness = 0.01f; e.scale = 0.1f; e.softness = 0.1f; e.count = 1;
         e.seed1 = e.seed2 = e.seed3 = 0;
     }},
    {"largest floats", [](FlareElement& e) { setFloats(e, std::numeric_limits<float>::max()); }},
    {"most negative floats", [](FlareElement& e) { setFloats(e, -std::numeric_limits<float>::max()); }},
    {"infinite floats", [](FlareElement& e) { setFloats(e, std::numeric_limits<float>::infinity()); }},
    {"NaN floats", [](FlareElement& e) { setFloats(e, std::numeric_limits<float>::quiet_NaN()); }},
    {"tiny floats", [](FlareElement& e) { setFloats(e, std::numeric_limits<float>::denorm_min()); }},
    {"huge size, far position", [](FlareElement& e) { e.scale = 1e6f; e.position = -1e5f; e.brightness = 1e4f; }},
    {"largest shorts", [](FlareElement& e) { setShorts(e, 32767); e.scale = 5.0f; }},
    {"smallest shorts", [](FlareElement& e) { setShorts(e, -32768); }},
    {"mixed seeds", [](FlareElement& e) { e.count = 300; e.seed1 = -32768; e.seed2 = 32767; e.seed3 = -32768; }},
};

struct Area {
    int16_t width, height;
    float centerX, centerY;
    bool middleTile;  // draw into a tile inside the area rather than the whole
};

// The tiny and thin areas are drawn once, in 4 planes and anamorphic (the
// widest box): the 64 x 48 areas check both plane counts and both shapes,
// and a 5000-pixel width makes every profile long, so 32767 circles there
// cost seconds per pass.

inline const Area kAreas[] = {
    {1, 1, 0.5f, 0.5f, false},
    {1, 5000, 0.0f, 1200.0f, false},
    {5000, 1, 3000.0f, 0.0f, false},
    {64, 48, 20.0f, 15.0f, true},
    {64, 48, -1e30f, 1e30f, true},
    {64, 48, std::numeric_limits<float>::quiet_NaN(), 10.0f, true},
};

// Every variant on every area, with the global scale and brightness at
// their largest.
inline testing::AssertionResult staysInsideItsTile(int16_t type) {
    for (const Variant& v : kVariants) {
        for (const Area& a : kAreas) {
            for (int16_t planes : {int16_t(3), int16_t(4)}) {
                if (planes == 3 && !a.middleTile) continue;
                for (uint8_t anamorphic : {uint8_t(0), uint8_t(1)}) {
                    if (anamorphic == 0 && !a.middleTile) continue;
                    FlareElement element;
                    std::memset(&element, 0, sizeof element);
                    setDefaultElement(type, element);
                    v.change(element);
                    element.anamorphic = anamorphic;
                    test_support::RenderArea area(a.width, a.height, planes);
                    if (a.middleTile) area.setTile(13, 9, 41, 30);
                    RenderContext& context = area.context();
                    context.settings.centerX = a.centerX;
                    context.settings.centerY = a.centerY;
                    context.settings.scale = 5.0f;
                    context.settings.brightness = 5.0f;
                    context.settings.colorR = context.settings.colorG = context.settings.colorB = 5.0f;
                    renderElement(element, context);
                    if (!area.guardsIntact()) {
                        return testing::AssertionFailure()
                               << v.name << " on " << a.width << " x " << a.height << ", centre " << a.centerX
                               << ", " << a.centerY << ", " << planes << " planes, anamorphic "
                               << int(anamorphic) << ": wrote outside the tile";
                    }
                }
            }
        }
    }
    return testing::AssertionSuccess();
}

}  // namespace field_extremes
