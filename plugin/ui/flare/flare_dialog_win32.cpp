#include "plugin/ui/flare/flare_dialog_win32.h"

#include <new>

#include "plugin/host/module_state.h"
#include "plugin/resources/resource_ids.h"
#include "plugin/ui/controls/color_box_win32.h"
#include "plugin/ui/controls/slider_win32.h"
#include "plugin/ui/flare/flare_dialog_model.h"
#include "plugin/ui/flare/flare_preview_win32.h"
#include "plugin/ui/flare/lens_editor_seam_win32.h"

namespace {

// Slider windows are 130 x 22 pixels.
const POINTS kSliderSize = {130, 22};

struct FlareDialog {
    FilterParameters* parameters = nullptr;
    const uint8_t* table = nullptr;
    bool opened = false;  // the preview and the context were set up from the block
    OSErr result = noErr;  // what the opening left for the run
    FlareDialogState state;
    LabelledSquareSlider* brightness = nullptr;
    LabelledSquareSlider* scale = nullptr;
    ColorBox* colorBox = nullptr;
    HWND preview = nullptr;
    FlarePreviewArguments previewArguments = {};
    bool closed = false;
};

// The top-left corner of a dialog item, in the dialog's client coordinates.
RECT itemRect(HWND dialog, int id) {
    RECT r = {};
    HWND item = GetDlgItem(dialog, id);
    if (item) {
        GetWindowRect(item, &r);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    }
    return r;
}

POINTS itemCorner(HWND dialog, int id) {
    const RECT r = itemRect(dialog, id);
    return POINTS{static_cast<SHORT>(r.left), static_cast<SHORT>(r.top)};
}

// Destroys the controls, unregisters their classes and releases the
// context's scratch arrays; safe to call again.
void closeControls(FlareDialog& d) {
    HINSTANCE instance = static_cast<HINSTANCE>(gModuleInstance);
    if (d.closed) return;
    d.closed = true;
    delete d.colorBox;
    delete d.brightness;
    delete d.scale;
    d.colorBox = nullptr;
    d.brightness = d.scale = nullptr;
    unregisterColorBoxClass(instance);
    unregisterSliderClass(instance);
    closeFlareDialog(d.state);
}

// Creates one slider; 0, or the status that abandons the start-up.
int createSlider(HWND dialog, LabelledSquareSlider*& slider, int id, int frame, const char* caption, float minimum,
                 float maximum, float value) {
    slider = new (std::nothrow) LabelledSquareSlider(dialog, id, itemCorner(dialog, frame), kSliderSize, caption);
    if (!slider) return -1;
    if (slider->status != 0) return slider->status;
    slider->minimum = minimum;
    slider->maximum = maximum;
    slider->enabled = 1;
    slider->setBackground(GetSysColor(COLOR_BTNFACE));
    slider->setValue(value);
    return 0;
}

// Sets up the controls and the preview; 0, or the status of a control that
// could not be made (the dialog then ends with it).
int initialise(HWND dialog, FlareDialog& d) {
    HINSTANCE instance = static_cast<HINSTANCE>(gModuleInstance);
    FilterParameters& p = *d.parameters;
    d.state.context.scratch.profileR = nullptr;
    if (!registerColorBoxClass(instance)) return -7;
    d.colorBox = new (std::nothrow) ColorBox(dialog, IDC_FLARE_COLOR, itemCorner(dialog, IDC_FLARE_COLOR_FRAME),
                                             colorBoxStart(p));
    if (!d.colorBox) return -1;
    if (d.colorBox->status != 0) return d.colorBox->status;
    d.colorBox->setBackground(GetSysColor(COLOR_BTNFACE));
    if (!registerSliderClass(instance)) return -7;
    int status = createSlider(dialog, d.brightness, IDC_FLARE_BRIGHTNESS, IDC_FLARE_BRIGHTNESS_FRAME, "Brightness:",
                              static_cast<float>(kBrightnessMinimum), static_cast<float>(kBrightnessMaximum),
                              brightnessSliderStart(p));
    if (status == 0)
        status = createSlider(dialog, d.scale, IDC_FLARE_SCALE, IDC_FLARE_SCALE_FRAME, "Scale:",
                              static_cast<float>(kScaleMinimum), static_cast<float>(kScaleMaximum),
                              scaleSliderStart(p));
    if (status != 0) return status;

    const RECT frame = itemRect(dialog, IDC_FLARE_PREVIEW_FRAME);
    const Rect previewFrame = {static_cast<int16_t>(frame.top), static_cast<int16_t>(frame.left),
                               static_cast<int16_t>(frame.bottom), static_cast<int16_t>(frame.right)};
    d.result = openFlareDialog(d.state, *gFilterRecord, p, d.table, previewFrame);
    d.opened = true;
    // Without scratch memory there is no preview; the dialog still works
    // and the run ends with -108 after it closes. A failed request still
    // gets a preview window, which shows a plain grey area.
    if (!d.state.context.scratch.profileR) return 0;
    d.previewArguments = {&d.state.context, d.state.lens, d.state.previewReady};
    d.preview = createFlarePreview(dialog, frame, d.previewArguments);
    if (d.preview) SetFocus(d.preview);
    return 0;
}

// A command changed the context: the dialog's paint repaints the preview.
void repaint(HWND dialog) {
    InvalidateRect(dialog, nullptr, FALSE);
    UpdateWindow(dialog);
}

void command(HWND dialog, FlareDialog& d, int id, LPARAM lParam) {
    switch (id) {
    case IDC_FLARE_BRIGHTNESS:
        applyBrightnessCommand(d.state, lastSliderValue);
        repaint(dialog);
        break;
    case IDC_FLARE_SCALE:
        applyScaleCommand(d.state, lastSliderValue);
        repaint(dialog);
        break;
    case IDC_FLARE_COLOR:
        applyColorCommand(d.state, static_cast<uint32_t>(lParam), d.brightness ? d.brightness->value : 100.0f);
        repaint(dialog);
        break;
    case IDC_FLARE_RESET:
        resetFlareDialog(d.state, *gFilterRecord);
        repaint(dialog);
        if (d.scale) d.scale->setValue(kResetScale);
        if (d.brightness) d.brightness->setValue(kResetBrightnessPercent);
        if (d.colorBox) d.colorBox->setColor(kResetColor);
        break;
    case IDC_FLARE_STYLE:
        if (d.state.lens && RunLensEditor(dialog, *d.state.lens)) repaint(dialog);
        break;
    case IDOK:
        closeControls(d);
        writeBackFlareSettings(d.state, *d.parameters);
        EndDialog(dialog, 1);
        break;
    case IDCANCEL:
        closeControls(d);
        EndDialog(dialog, -1);
        break;
    default: break;
    }
}

INT_PTR CALLBACK flareDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    FlareDialog* d = reinterpret_cast<FlareDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        d = reinterpret_cast<FlareDialog*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        const int status = initialise(dialog, *d);
        if (status != 0) {
            closeControls(*d);
            EndDialog(dialog, status);
            return TRUE;
        }
        // The focus is on the preview when there is one; otherwise the
        // dialog manager gives it to the first control.
        return d->preview ? FALSE : TRUE;
    }
    case WM_PAINT:
        if (d) repaintFlarePreviewWindow(d->preview);
        return FALSE;  // the default processing paints and validates the dialog
    case WM_COMMAND:
        if (!d) return FALSE;
        switch (LOWORD(wParam)) {
        case IDC_FLARE_BRIGHTNESS:
        case IDC_FLARE_SCALE:
        case IDC_FLARE_COLOR:
        case IDC_FLARE_RESET:
        case IDC_FLARE_STYLE:
        case IDOK:
        case IDCANCEL: command(dialog, *d, LOWORD(wParam), lParam); return TRUE;
        default: return FALSE;
        }
    case WM_DESTROY:
        if (d) closeControls(*d);
        return FALSE;
    default: return FALSE;
    }
}

}  // namespace

FlareDialogResult runFlareDialog(HWND owner, FilterParameters& parameters, const uint8_t* table) {
    FlareDialog d;
    d.parameters = &parameters;
    d.table = table;
    const INT_PTR ended = DialogBoxParamA(static_cast<HINSTANCE>(gModuleInstance), MAKEINTRESOURCEA(IDD_FLARE),
                                          owner, flareDialogProc, reinterpret_cast<LPARAM>(&d));
    FlareDialogResult result;
    result.result = d.result;
    if (ended == 1) {
        result.outcome = FlareDialogOutcome::accepted;
    } else if (d.opened) {
        result.outcome = FlareDialogOutcome::cancelled;
    }
    return result;
}
