// The host's 16-bit rectangles: right and bottom one past the last column
// and row.
#pragma once

#include "pluginapi/plugin_types.h"

void setRect(Rect& rect, int16_t left, int16_t top, int16_t right, int16_t bottom);
void copyRect(Rect& destination, const Rect& source);
// Each side becomes side * num / den, in 32 bits, truncating towards zero.
void scaleRect(Rect& rect, int32_t num, int32_t den);
void insetRect(Rect& rect, int16_t dh, int16_t dv);
