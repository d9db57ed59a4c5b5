// The "Flare Coordinates" dialog (IDD_FLARE_COORDINATES): the flare centre
// typed in full-size pixels (see coordinates_rules.h).
#pragma once

#include <windows.h>

#include "plugin/render/render_context.h"

// Modal, owned by `owner`, editing the centre of `context`. True when it
// ended with OK.
bool runCoordinatesDialog(HWND owner, RenderContext& context);
