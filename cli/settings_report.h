// `--save-settings FILE`: the parameter block's settings after a run, as
// JSON, so a script (or a test) can see what the flare dialog stored.
#pragma once

#include <string>

#include "../plugin/model/filter_parameters.h"

// {"brightness", "scale", "centerFracX", "centerFracY", "flareRed",
//  "flareGreen", "flareBlue", "showDialog", "elementCount"}, and with the
// filtered area's size the centre in its pixels, "centerX" and "centerY"
// (rounded to hundredths), as --center takes it again.
std::string settingsJson(const FilterParameters& parameters, int width = 0, int height = 0);
bool writeSettingsFile(const std::string& path, const FilterParameters& parameters, int width, int height,
                       std::string& error);
