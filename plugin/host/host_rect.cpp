/*
 * Edits the caller's rectangle in place, narrowing each scaled or inset side back to 16 bits.
 */
#include "plugin/host/host_rect.h"

void setRect(Rect& rect, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    rect.left = left;
    rect.top = top;
    rect.right = right;
    rect.bottom = bottom;
}

void copyRect(Rect& destination, const Rect& source) { destination = source; }

// Multiplying before dividing keeps the fraction: 101 at 1/2 gives 101 / 2 = 50, where 1 / 2 first
// would give 0. den must not be 0.
void scaleRect(Rect& rect, int32_t num, int32_t den) {
    rect.top = static_cast<int16_t>(rect.top * num / den);
    rect.left = static_cast<int16_t>(rect.left * num / den);
    rect.bottom = static_cast<int16_t>(rect.bottom * num / den);
    rect.right = static_cast<int16_t>(rect.right * num / den);
}

// Width shrinks by 2 * dh, height by 2 * dv; negative amounts grow the rectangle.
void insetRect(Rect& rect, int16_t dh, int16_t dv) {
    rect.left = static_cast<int16_t>(rect.left + dh);
    rect.top = static_cast<int16_t>(rect.top + dv);
    rect.right = static_cast<int16_t>(rect.right - dh);
    rect.bottom = static_cast<int16_t>(rect.bottom - dv);
}
