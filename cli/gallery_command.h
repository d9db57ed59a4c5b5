// `beamforge gallery OUTPUT.png`: one picture with a tile for each element
// type, in the add-element list's order, and the default lens last.
#pragma once

#include <CLI/CLI.hpp>

void addGalleryCommand(CLI::App& app);
