// Lens files for the command line: .bmf preset files and their JSON form.
#pragma once

#include <string>

#include "../plugin/model/flare_records.h"

// Reads a lens from a .bmf or .json file (by extension) into `lens`; on
// failure `lens` is unchanged and `error` says what went wrong.
bool loadLensForCommandLine(const std::string& path, Lens& lens, std::string& error);
