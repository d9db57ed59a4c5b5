// `beamforge render [INPUT] OUTPUT`: one filter run over an image file.
#pragma once

#include <CLI/CLI.hpp>

void addRenderCommand(CLI::App& app);
