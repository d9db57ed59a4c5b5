// The flare dialog (IDD_FLARE, "Corvane Halcyra"): live preview, brightness
// and scale sliders, colour box, Reset and "Flare Style...". Its decisions
// live in flare_dialog_model.h; this is the window.
#pragma once

#include <windows.h>

#include <cstdint>

#include "plugin/host/ui_gate.h"
#include "plugin/model/filter_parameters.h"

// Runs the modal dialog owned by `owner` on the parameter block, with the
// run's screen-blend table lent to the preview. Accepted for OK; cancelled
// when the dialog was opened on the block and closed otherwise; cannot show
// when it could not be created or a control could not be made. The result
// code is what the opening left for the run (the preview request's code,
// or -108 without the preview's scratch memory).
FlareDialogResult runFlareDialog(HWND owner, FilterParameters& parameters, const uint8_t* table);
