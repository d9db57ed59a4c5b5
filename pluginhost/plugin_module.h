// Finding a filter module's entry point: the Windows build loads a module
// by path with LoadLibrary like any host; the native build has the entry
// point linked in.
#pragma once

#include <string>

#include "pluginapi/filter_record.h"

// Beamforge's own addition to the interface: how many threads render (0:
// every hardware thread). Modules without it are used as they are.
typedef void(PI_CDECL* SetRenderThreadsProc)(int32_t count);

struct PluginModule {
    PluginEntryProc entry = nullptr;
    SetRenderThreadsProc setRenderThreads = nullptr;  // may be absent
    void* library = nullptr;
    std::string error;  // why loading failed
};

PluginModule loadPluginModule(const std::string& path);
void unloadPluginModule(PluginModule& module);
// The module a build uses when none is named: the linked one natively,
// PSBeamforge.8bf beside the program on Windows.
std::string defaultPluginPath();
