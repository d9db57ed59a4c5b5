#include "plugin/host/ui_gate.h"

// This build has no user interface (the native build never has one).
FlareDialogResult showFlareDialog(FilterParameters&, const uint8_t*) { return {}; }

void showAboutBox(const AboutRecord&) {}
