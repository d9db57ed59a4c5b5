#include "error_box.h"

#include "error_text.h"

void showError(HWND owner, int32_t code) {
    MessageBoxA(owner, errorMessageText(code).c_str(), "Fatal Error", MB_OK | MB_ICONERROR);
}
