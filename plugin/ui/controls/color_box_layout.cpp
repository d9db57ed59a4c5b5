/*
 * Computes the swatch and its shadow, which ends exactly at `bottom`.
 */
#include "plugin/ui/controls/color_box_layout.h"

ColorBoxFrames colorBoxFrames(int bottom) {
    return {{1, kColorBoxSwatchTop + 1, 40, bottom}, {0, kColorBoxSwatchTop, 39, bottom - 1}};
}
