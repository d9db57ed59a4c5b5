#include "pluginhost/host_window.h"

// Natively the host has no windows: the plug-in shows no dialog here.
intptr_t openHostWindow(const HostImage*, const char*) { return 0; }
void refreshHostWindow(intptr_t) {}
void closeHostWindow(intptr_t) {}
// Nothing to draw into: what was shown stays readable through lastShown().
bool drawShownPixels(void*, const ShownPixels&, int32_t, int32_t) { return true; }
