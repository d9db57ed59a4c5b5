// The flare dialog (IDD_FLARE, "Corvane Halcyra"): live preview, brightness
// and scale sliders, colour box, Reset and "Flare Style...". Its decisions
// live in flare_dialog_model.h; this is the window.
#pragma once

#include <windows.h>

#include <cstdint>

#include "../../model/filter_parameters.h"

// Runs the modal dialog owned by `owner` on the parameter block, with the
// run's screen-blend table lent to the preview. Returns 1 for OK, -1 for
// Cancel, and another value when the dialog could not be shown or set up
// (DialogBox's -1 with `created` false, or a control's status).
INT_PTR runFlareDialog(HWND owner, FilterParameters& parameters, const uint8_t* table, bool& created);
