// The only places where the host code opens a window: the flare dialog of a
// run and the About box. A build without a user interface reports that the
// dialog cannot be shown, which the driver treats like a cancelled dialog.
#pragma once

#include <cstdint>

#include "pluginapi/filter_record.h"
#include "plugin/model/filter_parameters.h"

// cancelled: the dialog was opened on the block and closed without OK.
enum class FlareDialogOutcome { accepted, cancelled, cannotShow };

// How the flare dialog ended, and the result code its opening left for the
// run: the preview request's code, or -108 when the preview's scratch memory
// could not be had; 0 otherwise.
struct FlareDialogResult {
    FlareDialogOutcome outcome = FlareDialogOutcome::cannotShow;
    OSErr result = noErr;
};

// Runs the modal flare dialog on the parameter block; `table` is the run's
// screen-blend table, lent to the previews.
FlareDialogResult showFlareDialog(FilterParameters& parameters, const uint8_t* table);

// Shows the About box, owned by the window the about record names.
void showAboutBox(const AboutRecord& about);
