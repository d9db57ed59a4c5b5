/*
 * Carries values between a lens element and the panel's controls in both directions. For display,
 * the element's type selects a layout, and only controls with a label there are switched on. For a
 * change, the control's id selects the field to write; the stores do not check whether the
 * element's type shows that control. Sliders go both ways through kPanelSlots, so a slot reads and
 * writes the same field.
 */
#include "plugin/ui/editor/parameter_panel_model.h"

#include <cmath>

namespace {

// The result points into the lens itself, so writing through it changes the lens. An index of -1
// or one at or past lens.count gives null.
FlareElement* selectedElement(Lens& lens, int selected) {
    if (selected < 0 || selected >= lens.count) return nullptr;
    return &lens.elements[selected];
}

// A slider value into a 16-bit field: truncated toward zero. Slider values
// are clamped to their range already; anything else is pinned rather than
// left to an undefined conversion.
int16_t truncatedField(float value) {
    // NaN would fail both range tests below and reach the cast, so it is handled first.
    if (std::isnan(value)) return 0;
    float t = std::trunc(value);
    // Testing after truncation keeps the cast within range: 7.9 becomes 7, -7.9 becomes -7, and
    // 40000 is pinned to 32767.
    if (t <= -32768.0f) return -32768;
    if (t >= 32767.0f) return 32767;
    return static_cast<int16_t>(t);
}

}  // namespace

// Byte 0 is the lowest: {255, 128, 0} gives 0x000080FF.
uint32_t elementColorValue(const uint8_t color[4]) {
    return static_cast<uint32_t>(color[0]) | static_cast<uint32_t>(color[1]) << 8 |
           static_cast<uint32_t>(color[2]) << 16;
}

void setElementColor(uint8_t color[4], uint32_t value) {
    color[0] = static_cast<uint8_t>(value & 0xFF);
    color[1] = static_cast<uint8_t>(value >> 8 & 0xFF);
    color[2] = static_cast<uint8_t>(value >> 16 & 0xFF);
}

PanelView panelViewFor(const Lens& lens, int index) {
    // Zeroed means every control off with a null label, so the early returns below already hand
    // back a complete view.
    PanelView view{};
    if (index < 0 || index >= lens.count) return view;
    const FlareElement& e = lens.elements[index];
    const PanelLayout* layout = findPanelLayout(e.type);
    if (!layout) return view;
    for (int slot = 0; slot < kPanelSlotCount; ++slot) {
        const char* label = layout->sliderLabels[slot];
        if (label) view.sliders[slot] = {true, label, fieldNumber(e, kPanelSlots[slot].field)};
    }
    // Same order as kPanelColorBoxes, so each box shows the field that storeColorValue writes for
    // its id.
    const uint8_t* colors[kPanelColorBoxCount] = {e.color1, e.color2};
    for (int box = 0; box < kPanelColorBoxCount; ++box) {
        const char* label = layout->colorLabels[box];
        if (label) view.colors[box] = {true, label, elementColorValue(colors[box])};
    }
    if (layout->anamorphicShown) view.anamorphic = {true, kAnamorphicText, e.anamorphic != 0};
    if (layout->optionText) view.option = {true, layout->optionText, e.option != 0};
    return view;
}

bool storeSliderValue(Lens& lens, int selected, int sliderId, float value) {
    FlareElement* e = selectedElement(lens, selected);
    int slot = panelSlotOfId(sliderId);
    if (!e || slot < 0) return false;
    const ElementField& field = elementField(kPanelSlots[slot].field);
    // The field's kind decides which of the two member pointers is used.
    if (field.kind == FieldKind::real) e->*field.real = value;
    else e->*field.whole = truncatedField(value);
    return true;
}

bool storeColorValue(Lens& lens, int selected, int colorBoxId, uint32_t color) {
    FlareElement* e = selectedElement(lens, selected);
    if (!e) return false;
    if (colorBoxId == kPanelColorBoxes[0].id) {
        setElementColor(e->color1, color);
    } else if (colorBoxId == kPanelColorBoxes[1].id) {
        setElementColor(e->color2, color);
    } else {
        return false;
    }
    return true;
}

bool storeCheckState(Lens& lens, int selected, int checkId, bool checked) {
    FlareElement* e = selectedElement(lens, selected);
    if (!e) return false;
    if (checkId == kAnamorphicCheckId) {
        e->anamorphic = checked ? 1 : 0;
    } else if (checkId == kOptionCheckId) {
        e->option = checked ? 1 : 0;
    } else {
        return false;
    }
    return true;
}
