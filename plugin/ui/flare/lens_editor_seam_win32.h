// "Flare Style...": the flare dialog's one way into the Lens Editor.
#pragma once

#include <windows.h>

#include "plugin/model/flare_records.h"

// Runs the Lens Editor modally over `parent` on a copy of `lens`, and copies
// the edited lens back over it when the user accepts. True when the editor
// could be run (the flare dialog then repaints its preview); false when it
// could not, with the lens unchanged.
bool RunLensEditor(HWND parent, Lens& lens);
