// The parameter panel's decisions, free of any window: what each control
// shows for the selected element, and how a control's change is stored in
// it. The panel's windows (parameter_panel_win32.cpp) apply the view and
// call the store functions.
#pragma once

#include <cstdint>

#include "plugin/model/flare_records.h"
#include "plugin/model/parameter_panel_table.h"

struct PanelSliderView {
    bool enabled;
    const char* label;  // when enabled
    double value;       // the field; the slider clamps what it shows
};
struct PanelColorView {
    bool on;
    const char* label;  // when on
    uint32_t color;     // 0x00BBGGRR
};
struct PanelCheckView {
    bool shown;
    const char* text;  // when shown
    bool checked;
};
struct PanelView {
    PanelSliderView sliders[kPanelSlotCount];
    PanelColorView colors[kPanelColorBoxCount];
    PanelCheckView anamorphic;
    PanelCheckView option;
};

// The panel for element `index` of the lens; -1 (or any index without an
// element, or a type without a panel) gives every control off.
PanelView panelViewFor(const Lens& lens, int index);

// A colour field as a Windows colour value, and back (the fourth byte of
// the field is kept).
uint32_t elementColorValue(const uint8_t color[4]);
void setElementColor(uint8_t color[4], uint32_t value);

// Stores a control's change in the selected element. Each returns false,
// and stores nothing, when no element is selected or the id is not the
// panel's; the caller asks for a render only after a store.
// Real fields take the slider value unchanged, integer fields truncated
// toward zero.
bool storeSliderValue(Lens& lens, int selected, int sliderId, float value);
// colorBoxId 121 writes color1, 123 color2.
bool storeColorValue(Lens& lens, int selected, int colorBoxId, uint32_t color);
// checkId 1007 writes anamorphic, 1039 option: 1 when checked, else 0.
bool storeCheckState(Lens& lens, int selected, int checkId, bool checked);
