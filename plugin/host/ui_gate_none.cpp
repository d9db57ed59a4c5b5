#include "ui_gate.h"

// This build has no user interface (the native build never has one).
FlareDialogOutcome showFlareDialog(FilterParameters&, const uint8_t*) { return FlareDialogOutcome::cannotShow; }

void showAboutBox(const AboutRecord&) {}
