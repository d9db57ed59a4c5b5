/*
 * Passes the text from explainedErrorText to a modal message box.
 */
#include "plugin/ui/flare/error_box_win32.h"

void showError(HWND owner, int32_t code, ErrorSource source) {
    MessageBoxA(owner, explainedErrorText(code, source).c_str(), "Fatal Error", MB_OK | MB_ICONERROR);
}
