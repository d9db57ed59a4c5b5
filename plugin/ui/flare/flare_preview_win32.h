// The flare preview window (class "PsPreview", control IDC_FLARE_PREVIEW):
// the down-sampled filtered area with the lens rendered on top, drawn
// through the host's displayPixels. Dragging moves the flare centre, the
// arrow keys nudge it, Alt-click opens the "Flare Coordinates" dialog.
#pragma once

#include <windows.h>

#include "plugin/model/flare_records.h"
#include "plugin/render/render_context.h"

// The creation argument.
struct FlarePreviewArguments {
    RenderContext* context;
    const Lens* lens;
    bool ready;  // the preview request's buffers are valid (else: plain grey)
};

// Registers the class when it is not registered yet (it stays registered)
// and creates the window, shown and painted, on `rect` of the dialog's
// client area. Null when it cannot be created.
HWND createFlarePreview(HWND dialog, const RECT& rect, const FlarePreviewArguments& arguments);

// Invalidates the preview without erasing and paints it at once.
void repaintFlarePreviewWindow(HWND preview);
