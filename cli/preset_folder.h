// Where the designed lenses are kept on this machine.
#pragma once

#include <string>
#include <vector>

// The folders looked in, in order: presets/ beside the program (the build
// tree and the Windows zip), ../share/beamforge/presets from the program's
// folder (an installed prefix), then /usr/share/beamforge/presets.
std::vector<std::string> presetFolderCandidates();

// The first of those that exists, or "" when none does.
std::string findPresetFolder();
