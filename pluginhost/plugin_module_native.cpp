/*
 * Hands the host the filter linked into this same program: loading ignores the path and cannot
 * fail, and unloading just clears the two function pointers.
 */
#include "pluginhost/plugin_module.h"

extern "C" void ENTRYPOINT(int16_t selector, void* record, intptr_t* data, int16_t* result);
extern "C" void BeamforgeSetRenderThreads(int32_t count);

PluginModule loadPluginModule(const std::string&) {
    PluginModule module;
    module.entry = &ENTRYPOINT;
    module.setRenderThreads = &BeamforgeSetRenderThreads;
    return module;
}

void unloadPluginModule(PluginModule& module) {
    module.entry = nullptr;
    module.setRenderThreads = nullptr;
}

std::string defaultPluginPath() { return "(built in)"; }
