#include "lens_editor_seam.h"

// Until the Lens Editor exists, "Flare Style..." opens nothing and leaves the
// lens as it is. The editor replaces this file with its own RunLensEditor.
bool RunLensEditor(HWND, Lens&) { return false; }
