// The picture the command renders onto when no input image is given: a
// dusk sky over dark hills, made here so the default job needs no file.
#pragma once

#include "pluginhost/plugin_host.h"

constexpr int kBackdropWidth = 1200;
constexpr int kBackdropHeight = 800;

HostImage makeBackdrop(int width = kBackdropWidth, int height = kBackdropHeight);
