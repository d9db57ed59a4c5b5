/*
 * Polls the physical button and the cursor directly, so the drag loop needs no mouse messages
 * dispatched.
 */
#include "plugin/ui/controls/pointer_drag_win32.h"

bool primaryButtonDown() {
    const int key = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    return (GetAsyncKeyState(key) & 0x8000) != 0;
}

POINT pointerInClient(HWND window) {
    MSG pending;
    PeekMessageA(&pending, nullptr, 0, 0, PM_NOREMOVE);
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(window, &p);
    return p;
}
