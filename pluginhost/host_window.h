// The host's own top-level window, as an editor's document window: it shows
// the image being filtered, and its handle is the first member of the
// record's platformData, so the plug-in's dialogs have an owner. Only the
// Windows build has one; natively every call does nothing.
#pragma once

#include <cstdint>

#include "pluginhost/pixel_map_view.h"

struct HostImage;

// Opens and shows the window over `image` (which must outlive it); 0 when
// there is none.
intptr_t openHostWindow(const HostImage* image, const char* title);
// Repaints it, after the image changed.
void refreshHostWindow(intptr_t window);
void closeHostWindow(intptr_t window);

// Draws shown pixels into a device context with their top-left corner at
// (column, row); false when there is no device context to draw into.
bool drawShownPixels(void* deviceContext, const ShownPixels& shown, int32_t row, int32_t column);
