// The parameter block: the user's settings and the lens, allocated by the
// plug-in and kept by the host in its parameters slot between runs. Its
// bytes are what a host stores, so the layout is pinned.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plugin/model/flare_records.h"

struct FilterParameters {
    float brightness;   // percent, 100 = normal
    float scale;        // global size factor
    float centerFracX;  // flare centre as fractions of the filtered area
    float centerFracY;
    // Only the ratios count: 65535 each by default, 0..255 once the user
    // has picked a colour.
    uint16_t flareRed;
    uint16_t flareGreen;
    uint16_t flareBlue;
    uint16_t showDialog;  // nonzero: the next Start shows the flare dialog
    Lens lens;
};

static_assert(offsetof(FilterParameters, showDialog) == 22, "parameter block layout");
static_assert(offsetof(FilterParameters, lens) == 24, "parameter block layout");
static_assert(sizeof(FilterParameters) == 12028, "parameter block layout");

// Defaults of a new block (showDialog left at 0) with the default lens.
void setDefaultParameters(FilterParameters& parameters);

// True when the block can be ours: a lens count of 0..100. Anything else
// is not a block we stored, and no element past the 100th may be read.
bool isPlausibleParameterBlock(const FilterParameters& parameters);
