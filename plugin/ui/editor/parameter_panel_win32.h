// The Lens Editor's element parameter panel: ten labelled sliders, two
// colour boxes and two check boxes in the "Element Parameters:" group box,
// showing the selected element by its type's table
// (plugin/model/element_types.h) and writing every change straight into it.
#pragma once

#include <windows.h>

#include "plugin/model/parameter_panel_table.h"

struct LensEditor;
class LabelledSlider;
class ColorBox;

struct ParameterPanel {
    LensEditor* editor = nullptr;
    LabelledSlider* sliders[kPanelSlotCount] = {};
    ColorBox* colorBoxes[kPanelColorBoxCount] = {};
    int status = 0;  // 0, or the code of the first control that failed
};

// nullptr when its record cannot be allocated; a panel whose status is not
// 0 is to be destroyed.
ParameterPanel* createParameterPanel(LensEditor& editor);
void destroyParameterPanel(ParameterPanel* panel);

// Shows element `index` of the working lens, or the empty panel for -1.
void showElementPanel(ParameterPanel& panel, int index);

// The panel's commands: sliders 108..117, colour boxes 121 and 123, check
// boxes 1007 and 1039. Each stores into the selected element and asks for
// a render; false for an id that is not the panel's.
bool parameterPanelCommand(ParameterPanel& panel, int id, LPARAM lParam);
