/*
 * Registers a window class once per instance. The result tells a new registration from one found
 * in place, so a caller can tie its shared resources to the first.
 */
#include "plugin/ui/controls/window_class_win32.h"

WindowClassRegistration registerWindowClass(HINSTANCE instance, const WindowClass& windowClass) {
    WNDCLASSA existing;
    if (GetClassInfoA(instance, windowClass.name, &existing)) return WindowClassRegistration::alreadyThere;
    WNDCLASSA wc = {};
    wc.style = windowClass.style;
    wc.lpfnWndProc = windowClass.procedure;
    wc.hInstance = instance;
    if (windowClass.arrowCursor) wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = windowClass.background;
    wc.lpszClassName = windowClass.name;
    return RegisterClassA(&wc) ? WindowClassRegistration::registered : WindowClassRegistration::failed;
}
