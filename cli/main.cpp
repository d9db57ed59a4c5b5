// beamforge: renders lens flares into image files with the plug-in's own
// entry point and driver, as an image editor would run the filter.
#include <CLI/CLI.hpp>

#include "cli/about_command.h"
#include "cli/exit_codes.h"
#include "cli/file_replace.h"
#include "cli/gallery_command.h"
#include "cli/lens_commands.h"
#include "cli/render_command.h"

int main(int argc, char** argv) {
    removeTemporaryFilesOnSignals();
    CLI::App app{"Beamforge: paints lens flares (glows, streaks, rings, polygon reflections) into images"};
    app.require_subcommand(1);
    app.set_version_flag("--version", "beamforge " BEAMFORGE_VERSION);
    addRenderCommand(app);
    addLensCommands(app);
    addGalleryCommand(app);
#if defined(_WIN32)
    addAboutCommand(app);
#endif
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Our commands report their own failures with their exit codes;
        // every other parse error is a usage error.
        const int code = app.exit(e);
        if (code == 0 || dynamic_cast<const CLI::RuntimeError*>(&e)) return code;
        return kExitUsage;
    }
    return 0;
}
