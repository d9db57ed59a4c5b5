// `beamforge lens show|default|convert`: look at, make and convert lens
// files (.bmf preset files and their JSON form).
#pragma once

#include <CLI/CLI.hpp>

void addLensCommands(CLI::App& app);
