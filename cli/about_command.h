// `beamforge about`: the plug-in's About box, shown as a host shows it for
// the About selector (Windows build).
#pragma once

#include <CLI/CLI.hpp>

void addAboutCommand(CLI::App& app);
