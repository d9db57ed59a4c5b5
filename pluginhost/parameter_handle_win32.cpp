/*
 * Releases a parameter handle with GlobalFree, skipping null.
 */
#include <windows.h>

#include "pluginhost/plugin_host.h"

void releaseParameterHandle(Handle handle) {
    if (handle) GlobalFree(static_cast<HGLOBAL>(handle));
}
