#include <windows.h>

#include "plugin_host.h"

void releaseParameterHandle(Handle handle) {
    if (handle) GlobalFree(static_cast<HGLOBAL>(handle));
}
