/*
 * Loads the plug-in module, hands a generated image to a host, lets the caller edit the parameter
 * block the plug-in made, then runs the filter and returns the outcome as bytes. A module that
 * cannot be used yields its error text instead, so the failure shows up when builds are compared.
 * The thread count is module state, set before the host exists and reset after it is gone.
 */
#include "tests/cross/plugin_run.h"

#include "pluginhost/plugin_host.h"
#include "pluginhost/plugin_module.h"

CrossBytes renderThroughPlugin(int width, int height, int16_t planes,
                               const std::function<void(FilterParameters&)>& configure, int threads,
                               int32_t maxSpace) {
    CrossBytes bytes;
    PluginModule module = loadPluginModule(defaultPluginPath());
    if (!module.entry) {
        bytes.assign(module.error.begin(), module.error.end());
        return bytes;
    }
    if (!module.setRenderThreads) {
        const std::string error = "the module cannot be told how many threads to use";
        bytes.assign(error.begin(), error.end());
        unloadPluginModule(module);
        return bytes;
    }
    module.setRenderThreads(threads);
    {
        // The inner scope destroys the host before the module whose entry it calls is unloaded.
        PluginHost host(module.entry);
        if (maxSpace > 0) host.maxSpace = maxSpace;
        HostImage image;
        image.width = width;
        image.height = height;
        image.planes = planes;
        image.pixels.resize(static_cast<size_t>(width) * height * planes);
        // A soft gradient with some texture, so blending is seen on every level.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int p = 0; p < planes; ++p)
                    image.pixels[(static_cast<size_t>(y) * width + x) * planes + p] =
                        static_cast<uint8_t>((x * 3 + y * 2 + p * 50 + ((x ^ y) & 15)) & 0xFF) / 2;
        host.setImage(std::move(image));
        // This call must come before configure, which edits the block it leaves with the host.
        int16_t result = host.call(filterSelectorParameters);
        if (result == 0) {
            FilterParameters& parameters = *static_cast<FilterParameters*>(host.parameters());
            parameters.showDialog = 0;
            if (configure) configure(parameters);
            result = host.runFilter(false);
        }
        // The two-byte result comes first and is written on failure too, followed by whatever
        // pixels the host then holds.
        appendBytes(bytes, result);
        bytes.insert(bytes.end(), host.image().pixels.begin(), host.image().pixels.end());
    }
    // 0 means every hardware thread again, so a natively linked module does not carry this count
    // into the next case.
    module.setRenderThreads(0);
    unloadPluginModule(module);
    return bytes;
}
