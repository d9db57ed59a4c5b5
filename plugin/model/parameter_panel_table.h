// What the Lens Editor's parameter panel is made of: its ten sliders, two
// colour boxes and two check boxes, their places, ranges and the element
// field each control writes, and the shape of one type's panel (which
// controls are in use, under which labels). Each element type's own panel
// is a row of the element type table (element_types.h). Plain data with no
// window types, so the command line lists an element's fields under the
// same labels.
//
// The ten sliders keep their field, range and response whatever the type;
// only their labels and whether they are in use change. Labels are kept
// exactly as shown, trailing blank included.
#pragma once

#include <cstdint>

#include "plugin/model/element_fields.h"
#include "plugin/model/flare_records.h"

constexpr int kPanelSlotCount = 10;
constexpr int kPanelColorBoxCount = 2;

// One of the ten sliders, in slot order.
struct PanelSlot {
    int id;             // control id
    int x, y;           // top-left corner in the editor dialog's client area
    float minimum, maximum;
    bool integer;       // whole-number slider over an integer field
    bool squareLaw;     // min + (max - min) f^2 at knob fraction f; else linear
    FieldId field;
};
extern const PanelSlot kPanelSlots[kPanelSlotCount];

// One of the two colour boxes: colour box 0 writes color1, box 1 color2.
struct PanelColorBox {
    int id;
    int x, y;
    const char* createLabel;  // the label it is created with, before any element is shown
    FieldId field;
};
extern const PanelColorBox kPanelColorBoxes[kPanelColorBoxCount];

// Ids and places of the two check boxes, and the text of the first.
constexpr int kAnamorphicCheckId = 1007;
constexpr int kOptionCheckId = 1039;
constexpr int kAnamorphicCheckX = 438, kAnamorphicCheckY = 422;
constexpr int kOptionCheckX = 438, kOptionCheckY = 442;
constexpr const char* kAnamorphicText = "Anamorphic";

// The panel of one element type. nullptr marks a control not in use.
struct PanelLayout {
    const char* sliderLabels[kPanelSlotCount];  // in slot order
    const char* colorLabels[kPanelColorBoxCount];
    bool anamorphicShown;
    const char* optionText;  // the option check box's text, nullptr: hidden
};

// The panel for a type code, or nullptr for codes with none (7, 8 and any
// code outside 0..20), whose panel has every control off.
const PanelLayout* findPanelLayout(int16_t type);

// The slot of a slider control id (108..117), or -1.
int panelSlotOfId(int id);

// One slider in use, for listing an element's fields under its panel labels.
struct PanelSliderRow {
    int slot;
    const char* label;
    const PanelSlot* control;  // field, range, response, place
};

// The sliders in use for a type, in slot order; returns how many (0 for a
// type without a panel).
int panelSliderRows(int16_t type, PanelSliderRow rows[kPanelSlotCount]);

// Whether the type's panel shows a control for the field: the fields a type
// uses. Type, name and the enabled flag are no panel's.
bool panelShowsField(int16_t type, FieldId field);
