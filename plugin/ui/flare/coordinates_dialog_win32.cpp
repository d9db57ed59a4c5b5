/*
 * Runs the coordinates dialog as a modal window around the rules in coordinates_rules.h. The
 * caller's stack holds the state, which reaches the procedure through lParam and is then kept in
 * DWLP_USER. Opening fills both fields from the context, and OK hands their text to
 * acceptCoordinates, which alone changes the centre.
 */
#include "plugin/ui/flare/coordinates_dialog_win32.h"

#include "plugin/host/module_state.h"
#include "plugin/resources/resource_ids.h"
#include "plugin/ui/flare/coordinates_rules.h"

namespace {

struct CoordinatesDialog {
    RenderContext* context;
    CoordinateLimits limits;
};

INT_PTR CALLBACK coordinatesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null for messages that arrive before WM_INITDIALOG, so only the cases that run after it may
    // use the state.
    CoordinatesDialog* state = reinterpret_cast<CoordinatesDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        state = reinterpret_cast<CoordinatesDialog*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        SetDlgItemTextA(dialog, IDC_COORDINATE_X,
                        shownCoordinate(state->limits.factor, state->context->settings.centerX).c_str());
        SetDlgItemTextA(dialog, IDC_COORDINATE_Y,
                        shownCoordinate(state->limits.factor, state->context->settings.centerY).c_str());
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: {
            // One extra byte for the terminator. Zeroed, so a field that cannot be read counts as
            // empty text, which parses as 0.
            char x[kCoordinateTextMax + 1] = {}, y[kCoordinateTextMax + 1] = {};
            GetDlgItemTextA(dialog, IDC_COORDINATE_X, x, sizeof x);
            GetDlgItemTextA(dialog, IDC_COORDINATE_Y, y, sizeof y);
            if (acceptCoordinates(x, y, state->limits, *state->context) == CoordinatesAnswer::accepted) {
                EndDialog(dialog, 1);
            } else {
                MessageBeep(MB_ICONEXCLAMATION);  // stay open for a correction
            }
            return TRUE;
        }
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

}  // namespace

bool runCoordinatesDialog(HWND owner, RenderContext& context) {
    // The limits are taken from the filter record, so without one the dialog is not shown.
    if (!gFilterRecord) return false;
    CoordinatesDialog state{&context, coordinateLimits(*gFilterRecord)};
    // Only OK ends with 1; Cancel's 0 and DialogBoxParamA's -1 on failure both give false.
    return DialogBoxParamA(static_cast<HINSTANCE>(gModuleInstance), MAKEINTRESOURCEA(IDD_FLARE_COORDINATES), owner,
                           coordinatesDialogProc, reinterpret_cast<LPARAM>(&state)) == 1;
}
