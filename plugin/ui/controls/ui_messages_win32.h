// The user interface's private window messages, shared by the controls,
// the flare dialog and the Lens Editor.
#pragma once

#include <windows.h>

// The Lens Editor's element list tells its dialog that the selection moved.
#define UM_SELECT_ELEMENT (WM_USER + 1)
// A press in a slider (or the element list) began: wParam the control id,
// lParam the mouse position of the button-down message (client coordinates).
#define UM_DRAG_BEGIN (WM_USER + 2)
// That press ended: wParam the control id, lParam the mouse position.
#define UM_DRAG_END (WM_USER + 3)
