// The element type table: one row per type, in the order the add-element
// list offers them, with all a type is in the model: its code, list text
// and default name, the values a new element of it starts with, and its
// Lens Editor panel (which fields it uses, under which labels; the
// sliders' ranges are the panel's, parameter_panel_table.h). The render
// engine's table of renderers (plugin/render/renderers.h) has a row for
// each of these codes.
#pragma once

#include <cstdint>

#include "plugin/model/parameter_panel_table.h"

// What a new element of a type starts with, besides what every type starts
// with (extraA -1, extraB 1, not anamorphic, enabled, fourth colour bytes
// 255; see element_defaults.h).
struct ElementDefaults {
    float brightness, scale, angle, softness, position;
    int16_t count, extraCount, sides, seed1, seed2, seed3;
    uint8_t option;
    uint8_t color1[3], color2[3];
};

struct ElementTypeInfo {
    int16_t code;
    const char* listText;     // as the add-element list shows it
    const char* defaultName;  // slot letter included, e.g. "pGlowBall"
    ElementDefaults defaults;
    PanelLayout panel;
};

constexpr int kElementTypeCount = 19;

// In add-element list order.
extern const ElementTypeInfo kElementTypes[kElementTypeCount];

// The entry for a code, or nullptr for 7, 8 and codes outside 0..20.
const ElementTypeInfo* findElementType(int16_t code);
