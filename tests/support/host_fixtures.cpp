/*
 * Makes repeatable input images and fetches the plug-in's entry point through the module loader.
 */
#include "tests/support/host_fixtures.h"

#include "pluginhost/plugin_module.h"

HostImage patternImage(int width, int height, int16_t planes) {
    HostImage image;
    image.width = width;
    image.height = height;
    image.planes = planes;
    image.pixels.resize(static_cast<size_t>(width) * height * planes);
    // The i / 7 term breaks the plain step of 37: byte 7 is 259 + 1 = 260, stored as 4.
    for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>((i * 37 + i / 7) & 0xFF);
    return image;
}

PluginEntryProc linkedEntryPoint() { return loadPluginModule("").entry; }
