// Small images and hosts for tests that run the plug-in through our host.
#pragma once

#include <cstdint>

#include "../../pluginhost/plugin_host.h"

// A width x height image of `planes` bytes per pixel with a fixed pattern.
HostImage patternImage(int width, int height, int16_t planes);

// The plug-in's entry point, linked into the native test program.
PluginEntryProc linkedEntryPoint();
