/*
 * Adds the about subcommand, whose callback loads the filter module, shows its About box through a
 * host given a backdrop image and an owner window, and turns a failure into the program's exit
 * code.
 */
#include "cli/about_command.h"

#include <memory>

#include "pluginhost/plugin_host.h"
#include "pluginhost/plugin_module.h"
#include "cli/backdrop.h"
#include "cli/exit_codes.h"

namespace {

int runAbout(const std::string& plugin) {
    PluginModule module = loadPluginModule(plugin.empty() ? defaultPluginPath() : plugin);
    if (!module.entry) return fail(kExitNoPlugin, module.error + "; name the module with --plugin PATH");
    int16_t result = 0;
    {
        // The host is built on the module's entry, so this scope destroys it before the module is
        // unloaded.
        PluginHost host(module.entry);
        host.setImage(makeBackdrop());
        host.openWindow("Beamforge");  // the About box's owner
        result = host.callAbout();
    }
    unloadPluginModule(module);
    if (result != 0) return fail(kExitRunFailed, "the About selector failed with result " + std::to_string(result));
    return kExitOk;
}

}  // namespace

void addAboutCommand(CLI::App& app) {
    // Shared with the callback, which runs during parsing, after this function has returned.
    auto plugin = std::make_shared<std::string>();
    CLI::App* about = app.add_subcommand("about", "Show the plug-in's About box (a click or Enter closes it)");
    about->add_option("--plugin", *plugin, "The filter module to load (default: PSBeamforge.8bf beside this program)");
    about->callback([plugin]() {
        const int code = runAbout(*plugin);
        if (code != kExitOk) throw CLI::RuntimeError(code);
    });
}
