// Registering the module's window classes: each component registers its
// class when it first needs it, and a class the module already has is left
// as it is.
#pragma once

#include <windows.h>

struct WindowClass {
    const char* name;
    WNDPROC procedure;
    UINT style = 0;
    bool arrowCursor = true;   // false: no class cursor (the window sets its own)
    HBRUSH background = nullptr;
};

enum class WindowClassRegistration { alreadyThere, registered, failed };

// Registers the class for `instance` unless it is already there.
WindowClassRegistration registerWindowClass(HINSTANCE instance, const WindowClass& windowClass);
