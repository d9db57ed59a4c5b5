// The Lens Editor's logical palette on screens with 8 bits per pixel: 256
// entries holding the preview's colour cube at the places its colour table
// names, so the dithered picture shows in its own colours.
#pragma once

#include <windows.h>

// The palette, or nullptr when it cannot be made.
HPALETTE createEditorPalette();

// WM_QUERYNEWPALETTE of the editor dialog: realises the palette in the
// foreground, repaints the whole dialog when any entry changed, then puts
// the previous palette back in the background. Always TRUE (handled).
BOOL realiseEditorPalette(HWND dialog, HPALETTE palette);
