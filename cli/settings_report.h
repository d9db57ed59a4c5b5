// `--save-settings FILE`: the parameter block's settings after a run, as
// JSON, so a script (or a test) can see what the flare dialog stored.
#pragma once

#include <string>

#include "../plugin/model/filter_parameters.h"

// {"brightness", "scale", "centerFracX", "centerFracY", "flareRed",
//  "flareGreen", "flareBlue", "showDialog", "elementCount"}
std::string settingsJson(const FilterParameters& parameters);
bool writeSettingsFile(const std::string& path, const FilterParameters& parameters, std::string& error);
