// Small images and hosts for tests that run the plug-in through our host.
#pragma once

#include <cstdint>

#include "pluginhost/plugin_host.h"

// A width x height image of `planes` bytes per pixel with a fixed pattern.
HostImage patternImage(int width, int height, int16_t planes);

// A host's maxSpace with room for one 640 x 640 tile's source and
// destination, not for a row of tiles: such a host is asked tile by tile.
constexpr int32_t kTileSizedMaxSpace = 4 << 20;

// The plug-in's entry point, linked into the native test program.
PluginEntryProc linkedEntryPoint();
