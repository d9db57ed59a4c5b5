// The parameter panel's windows: creates the ten sliders and two colour
// boxes, applies the selected element's view (parameter_panel_model.h) and
// stores the controls' changes.
#include "plugin/ui/editor/parameter_panel_win32.h"

#include <new>

#include "plugin/resources/resource_ids.h"
#include "plugin/ui/controls/color_box_win32.h"
#include "plugin/ui/controls/slider_win32.h"
#include "plugin/ui/editor/element_list_win32.h"
#include "plugin/ui/editor/lens_editor_win32.h"
#include "plugin/ui/editor/parameter_panel_model.h"

namespace {

// Width and height shared by the sliders; a slot supplies only the position and the flags.
constexpr POINTS kPanelSliderSize{200, 22};

// Picks the slider class from the slot's two flags: integer with squareLaw gives
// IntegerSquareSlider, integer alone IntegerSlider, squareLaw alone LabelledSquareSlider, neither
// LabelledSlider. The allocation does not throw, so the caller has to test for nullptr. The label
// starts empty and is set once showElementPanel enables the slider.
LabelledSlider* createSlider(HWND dialog, const PanelSlot& slot) {
    POINTS at{static_cast<SHORT>(slot.x), static_cast<SHORT>(slot.y)};
    if (slot.integer) {
        if (slot.squareLaw) return new (std::nothrow) IntegerSquareSlider(dialog, slot.id, at, kPanelSliderSize, "");
        return new (std::nothrow) IntegerSlider(dialog, slot.id, at, kPanelSliderSize, "");
    }
    if (slot.squareLaw) return new (std::nothrow) LabelledSquareSlider(dialog, slot.id, at, kPanelSliderSize, "");
    return new (std::nothrow) LabelledSlider(dialog, slot.id, at, kPanelSliderSize, "");
}

// Stops at the first control that fails, with -1 for a failed allocation or else the control's own
// status. The controls made up to then stay in the panel's arrays, where destroyParameterPanel
// finds them; the later entries are still null.
int createControls(ParameterPanel& panel) {
    HWND dialog = panel.editor->dialog;
    SetWindowPos(GetDlgItem(dialog, IDC_PARAMETERS_GROUP), nullptr, 16, 326, 520, 144,
                 SWP_NOZORDER | SWP_SHOWWINDOW);
    for (int i = 0; i < kPanelSlotCount; ++i) {
        const PanelSlot& slot = kPanelSlots[i];
        // Stored before it is tested, so a slider that exists but reports a bad status is still
        // freed with the panel.
        panel.sliders[i] = createSlider(dialog, slot);
        if (!panel.sliders[i]) return -1;
        if (panel.sliders[i]->status != 0) return panel.sliders[i]->status;
        // The range has to be in place before showElementPanel sets a value, because the value is
        // clamped into it.
        panel.sliders[i]->minimum = slot.minimum;
        panel.sliders[i]->maximum = slot.maximum;
    }
    for (int i = 0; i < kPanelColorBoxCount; ++i) {
        const PanelColorBox& box = kPanelColorBoxes[i];
        POINTS at{static_cast<SHORT>(box.x), static_cast<SHORT>(box.y)};
        // White is only the starting colour; showElementPanel replaces it when the selected
        // element uses the box.
        panel.colorBoxes[i] = new (std::nothrow) ColorBox(dialog, box.id, at, RGB(255, 255, 255));
        if (!panel.colorBoxes[i]) return -1;
        if (panel.colorBoxes[i]->status != 0) return panel.colorBoxes[i]->status;
        panel.colorBoxes[i]->setLabel(box.createLabel);
    }
    // The check boxes are looked up by id in the dialog rather than created here, so they are only
    // moved; SWP_NOSIZE makes the two zero sizes irrelevant.
    SetWindowPos(GetDlgItem(dialog, IDC_ANAMORPHIC_CHECK), nullptr, kAnamorphicCheckX, kAnamorphicCheckY, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    SetWindowPos(GetDlgItem(dialog, IDC_OPTION_CHECK), nullptr, kOptionCheckX, kOptionCheckY, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    return 0;
}

void applyCheck(HWND dialog, int id, const PanelCheckView& view) {
    HWND box = GetDlgItem(dialog, id);
    if (!view.shown) {
        ShowWindow(box, SW_HIDE);
        return;
    }
    // Text and tick are set before the box is shown, so it does not appear with the previous
    // element's state. CheckDlgButton sends no click notification, so showing an element does not
    // store anything back into the lens.
    SetWindowTextA(box, view.text);
    CheckDlgButton(dialog, id, view.checked ? BST_CHECKED : BST_UNCHECKED);
    ShowWindow(box, SW_SHOW);
}

// Gives -1 while the editor has no element list, the same index that stands for the empty panel.
int selectedIndex(const ParameterPanel& panel) {
    return panel.editor->list ? panel.editor->list->view.selected : -1;
}

// Sends the dialog the element list's own command, with the wait cursor choice in lParam.
// SendMessageA returns only after the dialog has handled it, so the lens has to be changed before
// this call.
void requestRender(ParameterPanel& panel, bool waitCursor) {
    SendMessageA(panel.editor->dialog, WM_COMMAND, MAKEWPARAM(IDC_ELEMENT_LIST, 0), waitCursor ? 1 : 0);
}

}  // namespace

ParameterPanel* createParameterPanel(LensEditor& editor) {
    auto* panel = new (std::nothrow) ParameterPanel;
    if (!panel) return nullptr;
    panel->editor = &editor;
    // A failed set-up still returns the panel, so the caller has to check status as well as the
    // pointer.
    panel->status = createControls(*panel);
    return panel;
}

void destroyParameterPanel(ParameterPanel* panel) {
    if (!panel) return;
    // Taken by reference so that the array entry itself is cleared. Entries that a failed start-up
    // left null are harmless to delete.
    for (LabelledSlider*& slider : panel->sliders) {
        delete slider;
        slider = nullptr;
    }
    for (ColorBox*& box : panel->colorBoxes) {
        delete box;
        box = nullptr;
    }
    delete panel;
}

// Works in two passes: the first sets labels, values and enabled flags from the view, the second
// redraws. UpdateWindow paints at once, so the sliders and colour boxes already show the new
// element on return.
void showElementPanel(ParameterPanel& panel, int index) {
    PanelView view = panelViewFor(panel.editor->workingLens, index);
    for (int i = 0; i < kPanelSlotCount; ++i) {
        LabelledSlider* slider = panel.sliders[i];
        if (!slider) continue;
        const PanelSliderView& s = view.sliders[i];
        if (s.enabled) {
            slider->setLabel(s.label);
            slider->enabled = 1;
            // The slider shows the value clamped into its range; the field
            // keeps what it holds until the slider moves.
            slider->setValue(static_cast<float>(s.value));
        } else {
            // Label and value are left as they were; the flag alone changes, and the redraw below
            // picks it up.
            slider->enabled = 0;
        }
    }
    for (int i = 0; i < kPanelColorBoxCount; ++i) {
        ColorBox* box = panel.colorBoxes[i];
        if (!box) continue;
        const PanelColorView& c = view.colors[i];
        if (c.on) {
            box->setLabel(c.label);
            box->enabled = 1;
            box->setColor(c.color);
        } else {
            box->enabled = 0;
        }
    }
    applyCheck(panel.editor->dialog, IDC_ANAMORPHIC_CHECK, view.anamorphic);
    applyCheck(panel.editor->dialog, IDC_OPTION_CHECK, view.option);
    for (LabelledSlider* slider : panel.sliders) {
        if (slider) {
            InvalidateRect(slider->window, nullptr, TRUE);
            UpdateWindow(slider->window);
        }
    }
    for (ColorBox* box : panel.colorBoxes) {
        if (box) {
            InvalidateRect(box->window, nullptr, TRUE);
            UpdateWindow(box->window);
        }
    }
}

// Tries the id as a slider, then a colour box, then a check box. An id of the panel counts as
// handled even when the store function returns false; that result only decides whether a render is
// requested. The selected index may be -1 and is passed on as it is.
bool parameterPanelCommand(ParameterPanel& panel, int id, LPARAM lParam) {
    Lens& lens = panel.editor->workingLens;
    int selected = selectedIndex(panel);
    if (panelSlotOfId(id) >= 0) {
        // The new value comes from the shared lastSliderValue, not from lParam. Slider changes
        // render without the wait cursor, unlike the colour and check boxes.
        if (storeSliderValue(lens, selected, id, lastSliderValue)) requestRender(panel, false);
        return true;
    }
    // Names the two table entries one by one, so another colour box in the table would need its id
    // added here.
    if (id == kPanelColorBoxes[0].id || id == kPanelColorBoxes[1].id) {
        if (storeColorValue(lens, selected, id, static_cast<uint32_t>(lParam))) requestRender(panel, true);
        return true;
    }
    if (id == IDC_ANAMORPHIC_CHECK || id == IDC_OPTION_CHECK) {
        // The state is read back from the button, since lParam does not carry it.
        bool checked = IsDlgButtonChecked(panel.editor->dialog, id) == BST_CHECKED;
        if (storeCheckState(lens, selected, id, checked)) requestRender(panel, true);
        return true;
    }
    return false;
}
