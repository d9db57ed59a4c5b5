/*
 * Loads a filter module by path, looks up its exported functions and gives them to the host
 * together with the library handle. The function pointers hold only until unloadPluginModule frees
 * the library, so it clears them along with the handle.
 */
#include <windows.h>

#include "pluginhost/plugin_module.h"

PluginModule loadPluginModule(const std::string& path) {
    PluginModule module;
    HMODULE library = LoadLibraryA(path.c_str());
    if (!library) {
        module.error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
        return module;
    }
    FARPROC entry = GetProcAddress(library, "ENTRYPOINT");
    if (!entry) {
        // A module without the entry point is released here, so after a failed load the caller has
        // an error text and no library to free.
        FreeLibrary(library);
        module.error = path + " exports no ENTRYPOINT";
        return module;
    }
    module.library = library;
    module.entry = reinterpret_cast<PluginEntryProc>(reinterpret_cast<void*>(entry));
    if (FARPROC threads = GetProcAddress(library, "BeamforgeSetRenderThreads"))
        module.setRenderThreads = reinterpret_cast<SetRenderThreadsProc>(reinterpret_cast<void*>(threads));
    return module;
}

void unloadPluginModule(PluginModule& module) {
    // The null check lets this run after a failed load or a second time.
    if (module.library) FreeLibrary(static_cast<HMODULE>(module.library));
    module.library = nullptr;
    module.entry = nullptr;
    module.setRenderThreads = nullptr;
}

std::string defaultPluginPath() {
    char buffer[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    std::string path(buffer, n);
    size_t slash = path.find_last_of("\\/");
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
#if defined(_WIN64)
    return folder + "PSBeamforge64.8bf";
#else
    return folder + "PSBeamforge.8bf";
#endif
}
