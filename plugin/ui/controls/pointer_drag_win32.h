// The polling drag shared by the slider knob and the editor's centre drag:
// while the primary button is held, the pointer is looked at again every
// time input arrives (at most every 10 ms), and the caller sees each look.
#pragma once

#include <windows.h>

// The state of the button that sends WM_LBUTTONDOWN: the physical right
// one when the user has swapped the buttons.
bool primaryButtonDown();

// Where the pointer is, in the window's client coordinates. Looks at the
// queue first (without taking anything out): that lets Wine read pending X
// input, which is what updates the cursor position and the asynchronous
// button state; Windows needs no such step.
POINT pointerInClient(HWND window);

// Calls look(POINT) with the pointer in the window's client coordinates,
// once at once and again whenever input arrives, until the button comes
// up or the window has lost the mouse, so the loop can never run on. The
// window holds the capture when the drag begins.
template <typename Look>
void followPointer(HWND window, Look look) {
    for (;;) {
        look(pointerInClient(window));
        if (!primaryButtonDown() || GetCapture() != window) return;
        // Sleep until new input arrives, at most 10 ms, instead of spinning.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_INPUT);
    }
}
