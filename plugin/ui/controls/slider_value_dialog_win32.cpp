// The "Slider Control" dialog: shows a labelled slider's caption and range
// and reads a typed value into it.
#include "plugin/ui/controls/slider_win32.h"

#include "plugin/resources/resource_ids.h"

INT_PTR CALLBACK sliderValueDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        auto* slider = reinterpret_cast<LabelledSlider*>(lParam);
        // Only WM_INITDIALOG carries the slider in lParam; it is kept with the dialog for the OK
        // button.
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        SetDlgItemTextA(dialog, IDC_SLIDER_MINIMUM, slider->formatMinimum().c_str());
        SetDlgItemTextA(dialog, IDC_SLIDER_MAXIMUM, slider->formatMaximum().c_str());
        SetDlgItemTextA(dialog, IDC_SLIDER_VALUE, slider->formatValue().c_str());
        SetDlgItemTextA(dialog, IDC_SLIDER_TITLE, slider->caption());
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            auto* slider = reinterpret_cast<LabelledSlider*>(GetWindowLongPtrA(dialog, DWLP_USER));
            char text[kSliderLabelMax + 1] = {};
            // The size includes the terminating zero, so at most 63 typed characters are read.
            GetDlgItemTextA(dialog, IDC_SLIDER_VALUE, text, sizeof text);
            // An empty or unreadable field arrives as 0 and a huge number as an infinity. The
            // slider is set before the dialog ends, so it holds the new value when the caller sees
            // the result 1.
            slider->setValue(readSliderNumber(text));
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            // Cancel leaves the slider untouched and reports 0.
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}
