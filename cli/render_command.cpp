#include "render_command.h"

#include <cstdio>
#include <memory>

#include "../pluginhost/plugin_host.h"
#include "../pluginhost/plugin_module.h"
#include "backdrop.h"
#include "exit_codes.h"
#include "flare_options.h"
#include "image_io.h"
#include "lens_io.h"
#include "progress_bar.h"
#include "settings_report.h"

namespace {

struct RenderArguments {
    std::vector<std::string> files;  // [INPUT] OUTPUT
    std::string center, color, element, lens, plugin, settingsOut;
    bool dialog = false;  // run as an editor's first run: the flare dialog first
    double brightness = -1, scale = -1;
    bool brightnessSet = false, scaleSet = false;
};

bool collectOptions(const RenderArguments& args, FlareOptions& options, std::string& error) {
    if (!args.center.empty()) {
        CenterOption center;
        if (!parseCenterOption(args.center, center, error)) return false;
        options.center = center;
    }
    if (args.brightnessSet) {
        if (!checkBrightness(args.brightness, error)) return false;
        options.brightness = args.brightness;
    }
    if (args.scaleSet) {
        if (!checkScale(args.scale, error)) return false;
        options.scale = args.scale;
    }
    if (!args.color.empty()) {
        std::array<uint8_t, 3> color;
        if (!parseColorOption(args.color, color, error)) return false;
        options.color = color;
    }
    if (!args.element.empty()) {
        int16_t type = 0;
        if (!parseElementOption(args.element, type, error)) return false;
        options.elementType = type;
    }
    return true;
}

int runRender(const RenderArguments& args) {
    if (args.files.empty() || args.files.size() > 2)
        return fail(kExitUsage, "render takes [INPUT] OUTPUT; see beamforge render --help");
    if (!args.element.empty() && !args.lens.empty())
        return fail(kExitUsage, "--element and --lens both choose the lens; give one of them");
    FlareOptions options;
    std::string error;
    if (!collectOptions(args, options, error)) return fail(kExitUsage, error);

    const std::string output = args.files.back();
    HostImage image;
    if (args.files.size() == 2) {
        if (!readImageFile(args.files[0], image, error)) return fail(kExitBadInput, error);
    } else {
        image = makeBackdrop();
    }
    if (options.center && !checkCenterInside(*options.center, image.width, image.height, error))
        return fail(kExitUsage, error);

    Lens lens;
    const bool haveLens = !args.lens.empty();
    if (haveLens && !loadLensForCommandLine(args.lens, lens, error)) return fail(kExitBadInput, error);

    PluginModule module = loadPluginModule(args.plugin.empty() ? defaultPluginPath() : args.plugin);
    if (!module.entry) return fail(kExitNoPlugin, module.error + "; name the module with --plugin PATH");
    int16_t result = 0;
    {
        PluginHost host(module.entry);
        host.setImage(std::move(image));
        if (args.dialog && !host.openWindow(("Beamforge - " + output).c_str()))
            return fail(kExitRunFailed, "cannot open the host window for the flare dialog");
        // Parameters creates the block with its defaults; the options then
        // go in as the flare dialog would store them. Without --dialog,
        // showDialog is cleared so Start renders at once, as a repeated run
        // does; with it, Start shows the flare dialog first.
        result = host.call(filterSelectorParameters);
        if (result == 0) {
            FilterParameters& parameters = *static_cast<FilterParameters*>(host.parameters());
            applyFlareOptions(options, host.image().width, host.image().height, parameters);
            if (haveLens) parameters.lens = lens;
            if (!args.dialog) parameters.showDialog = 0;
            ProgressBar bar;
            host.onProgress = [&bar](int32_t done, int32_t total) { bar.update(done, total); };
            result = host.runFilter(false);
            bar.finish();
            if (!args.settingsOut.empty() && !writeSettingsFile(args.settingsOut, parameters, error)) {
                unloadPluginModule(module);
                return fail(kExitBadOutput, error);
            }
        }
        if (args.dialog && result == 1) {
            unloadPluginModule(module);
            return fail(kExitCancelled, "the flare dialog was cancelled (or could not be shown); nothing was written");
        }
        if (result == 0 && !writePngFile(output, host.image(), error)) {
            unloadPluginModule(module);
            return fail(kExitBadOutput, error);
        }
    }
    unloadPluginModule(module);
    if (result != 0) return fail(kExitRunFailed, "the filter run failed with result " + std::to_string(result));
    return kExitOk;
}

}  // namespace

void addRenderCommand(CLI::App& app) {
    auto args = std::make_shared<RenderArguments>();
    CLI::App* render = app.add_subcommand("render", "Render a flare into an image file");
    render->add_option("files", args->files,
                       "[INPUT] OUTPUT: the image to filter (PNG, JPEG or BMP) and the PNG to write; "
                       "without INPUT the flare is rendered onto a built-in dusk backdrop")
        ->required()
        ->expected(1, 2);
    render->add_option("--center", args->center, "Flare centre X,Y in pixels, or as percentages (25%,40%)");
    render->add_option("--brightness", args->brightness, "Global brightness in percent, 0.1 to 500 (default 100)")
        ->each([args](const std::string&) { args->brightnessSet = true; });
    render->add_option("--scale", args->scale, "Global flare size, 0.1 to 5 (default 1)")
        ->each([args](const std::string&) { args->scaleSet = true; });
    render->add_option("--color", args->color, "Global flare colour, #rrggbb or R,G,B (default white)");
    render->add_option("--element", args->element,
                       "Render one element of this type with its defaults instead of the default lens "
                       "(a type name such as \"Chroma Fan\", or its code)");
    render->add_option("--lens", args->lens, "Render with the lens of a preset file (.bmf) or its JSON form (.json)");
#if defined(_WIN32)
    render->add_option("--plugin", args->plugin, "The filter module to load (default: PSBeamforge.8bf beside this program)");
    render->add_flag("--dialog", args->dialog,
                     "Show the flare dialog over the image first, as an editor's first run does; "
                     "OK renders with its settings, Cancel writes nothing (exit code 7)");
#endif
    render->add_option("--save-settings", args->settingsOut,
                       "After the run, write the stored settings (brightness, scale, centre, colour) to FILE as JSON");
    render->callback([args]() {
        const int code = runRender(*args);
        if (code != kExitOk) throw CLI::RuntimeError(code);
    });
}
