#include "plugin_module.h"

extern "C" void ENTRYPOINT(int16_t selector, void* record, intptr_t* data, int16_t* result);

PluginModule loadPluginModule(const std::string&) {
    PluginModule module;
    module.entry = &ENTRYPOINT;
    return module;
}

void unloadPluginModule(PluginModule& module) { module.entry = nullptr; }

std::string defaultPluginPath() { return "(built in)"; }
