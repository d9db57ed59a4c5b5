#include "filter_parameters.h"

#include "element_defaults.h"

void setDefaultParameters(FilterParameters& p) {
    p.brightness = 100.0f;
    p.scale = 1.0f;
    p.centerFracX = 0.25f;
    p.centerFracY = 0.25f;
    p.flareRed = 65535;
    p.flareGreen = 65535;
    p.flareBlue = 65535;
    setDefaultLens(p.lens);
}

bool isPlausibleParameterBlock(const FilterParameters& p) {
    return p.lens.count >= 0 && p.lens.count <= kMaxLensElements;
}
