/*
 * Fills a new parameter block from the flare settings' defaults and the default lens, and checks a
 * block's lens count.
 */
#include "plugin/model/filter_parameters.h"

#include "plugin/model/element_defaults.h"
#include "plugin/model/flare_settings.h"

// Does not write showDialog, which keeps whatever the block held before.
void setDefaultParameters(FilterParameters& p) {
    p.brightness = static_cast<float>(kDefaultBrightnessPercent);
    p.scale = static_cast<float>(kDefaultScale);
    p.centerFracX = static_cast<float>(kDefaultCenterFraction);
    p.centerFracY = static_cast<float>(kDefaultCenterFraction);
    p.flareRed = kWhiteComponent;
    p.flareGreen = kWhiteComponent;
    p.flareBlue = kWhiteComponent;
    setDefaultLens(p.lens);
}

bool isPlausibleParameterBlock(const FilterParameters& p) {
    return p.lens.count >= 0 && p.lens.count <= kMaxLensElements;
}
