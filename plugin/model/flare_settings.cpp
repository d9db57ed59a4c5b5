/*
 * Turns a colour into tints and replaces black in a stored block.
 */
#include "plugin/model/flare_settings.h"

#include "plugin/model/filter_parameters.h"

FlareTints flareTints(uint16_t red, uint16_t green, uint16_t blue) {
    // Must precede the divisions: it makes m at least 1, so 0, 0, 0 gives tints of 1.
    takeBlackAsWhite(red, green, blue);
    uint16_t m = red;
    if (green > m) m = green;
    if (blue > m) m = blue;
    return {static_cast<float>(static_cast<double>(red) / m), static_cast<float>(static_cast<double>(green) / m),
            static_cast<float>(static_cast<double>(blue) / m)};
}

void storeBlackAsWhite(FilterParameters& p) { takeBlackAsWhite(p.flareRed, p.flareGreen, p.flareBlue); }
