// `--save-settings FILE`: the parameter block's settings after a run, as
// JSON, so a script (or a test) can see what the flare dialog stored.
#pragma once

#include <string>

#include "plugin/model/filter_parameters.h"

// {"brightness", "scale", "centerFracX", "centerFracY", "flareRed",
//  "flareGreen", "flareBlue", "showDialog", "elementCount"}, and with the
// filtered area's size the centre in its pixels, "centerX" and "centerY"
// (rounded to hundredths), as --center takes it again.
std::string settingsJson(const FilterParameters& parameters, int width = 0, int height = 0);
bool writeSettingsFile(const std::string& path, const FilterParameters& parameters, int width, int height,
                       std::string& error);

// Whether a run's settings are written at all: a flare dialog that was
// cancelled (result 1) stored nothing, so nothing is written for it, as
// nothing is written of the image. Every other run writes what it left in
// the parameter block, failed runs included.
bool runWritesSettings(bool dialogShown, int resultCode);
