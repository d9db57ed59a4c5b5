#include <windows.h>

#include "plugin/host/module_state.h"

// Attaching only remembers the instance handle, for resources and windows.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) gModuleInstance = instance;
    return TRUE;
}
