/*
 * Holds the fixed geometry, range and field of each control, and answers questions about one
 * type's panel by pairing these tables with the labels in that type's layout. The pairing is by
 * index: entry i here belongs to label i there, so reordering a table moves labels onto other
 * controls.
 */
#include "plugin/model/parameter_panel_table.h"

#include "plugin/model/element_types.h"

// id, x, y, minimum, maximum, integer, square law, field
const PanelSlot kPanelSlots[kPanelSlotCount] = {
    {117, 21, 342, -3.0f, 3.0f, false, true, FieldId::position},
    {108, 21, 367, 0.01f, 5.0f, false, true, FieldId::brightness},
    {109, 21, 392, 0.1f, 5.0f, false, false, FieldId::scale},
    {110, 21, 417, 0.1f, 50.0f, false, false, FieldId::softness},
    {111, 21, 442, -90.0f, 90.0f, false, false, FieldId::angle},
    {112, 226, 342, 1.0f, 100.0f, true, true, FieldId::count},
    {113, 226, 367, 3.0f, 16.0f, true, false, FieldId::sides},
    {114, 226, 392, 0.0f, 2000.0f, true, false, FieldId::seed1},
    {115, 226, 417, 0.0f, 2000.0f, true, false, FieldId::seed2},
    {116, 226, 442, 0.0f, 2000.0f, true, false, FieldId::seed3},
};

const PanelColorBox kPanelColorBoxes[kPanelColorBoxCount] = {
    {121, 450, 346, "Color1:", FieldId::color1},
    {123, 450, 380, "Color2:", FieldId::color2},
};

const PanelLayout* findPanelLayout(int16_t type) {
    const ElementTypeInfo* info = findElementType(type);
    return info ? &info->panel : nullptr;
}

int panelSlotOfId(int id) {
    // Searched rather than computed, since ids do not follow slot order: 117 is slot 0, 108 is
    // slot 1 and 112 is slot 5.
    for (int slot = 0; slot < kPanelSlotCount; ++slot) {
        if (kPanelSlots[slot].id == id) return slot;
    }
    return -1;
}

int panelSliderRows(int16_t type, PanelSliderRow rows[kPanelSlotCount]) {
    const PanelLayout* layout = findPanelLayout(type);
    if (!layout) return 0;
    int n = 0;
    for (int slot = 0; slot < kPanelSlotCount; ++slot) {
        // Rows are packed: with labels in slots 0 and 2 only, rows[1].slot is 2. Entries from the
        // returned count on stay unwritten.
        if (layout->sliderLabels[slot]) rows[n++] = {slot, layout->sliderLabels[slot], &kPanelSlots[slot]};
    }
    return n;
}

bool panelShowsField(int16_t type, FieldId field) {
    const PanelLayout* layout = findPanelLayout(type);
    if (!layout) return false;
    for (int slot = 0; slot < kPanelSlotCount; ++slot) {
        // Each field sits in one slot, so the first match settles the answer, even when its label
        // is null.
        if (kPanelSlots[slot].field == field) return layout->sliderLabels[slot] != nullptr;
    }
    for (int box = 0; box < kPanelColorBoxCount; ++box) {
        if (kPanelColorBoxes[box].field == field) return layout->colorLabels[box] != nullptr;
    }
    if (field == FieldId::anamorphic) return layout->anamorphicShown;
    if (field == FieldId::option) return layout->optionText != nullptr;
    return false;
}
