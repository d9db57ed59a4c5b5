#include "render_job.h"

#include <new>

#include "../pluginhost/plugin_host.h"
#include "../pluginhost/plugin_module.h"
#include "backdrop.h"
#include "exit_codes.h"
#include "orientation.h"
#include "progress_bar.h"
#include "settings_report.h"
#include "standard_streams.h"

namespace {

// Outcomes of our own beside the filter's result codes (which are 16-bit
// and never this large).
constexpr int kNoHostWindow = 1 << 20;
constexpr int kSettingsNotWritten = (1 << 20) + 1;

// "a, b and c"
std::string listed(const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

// Runs the filter as a host would over `image`: Parameters, then the options
// stored as the flare dialog stores them, then Start. Without the dialog
// showDialog is cleared, so Start renders at once as a repeated run does;
// with it, Start shows the flare dialog first, over a window titled `title`.
int runFilterOver(const RenderJob& job, PluginEntryProc entry, HostImage image, HostImage& result,
                  const std::string& title, std::string& settingsError) {
    PluginHost host(entry);
    host.setImage(std::move(image));
    if (job.dialog && !host.openWindow(("Beamforge - " + title).c_str())) return kNoHostWindow;
    int16_t code = host.call(filterSelectorParameters);
    if (code != 0) return code;
    FilterParameters& parameters = *static_cast<FilterParameters*>(host.parameters());
    applyFlareOptions(job.options, host.image().width, host.image().height, parameters);
    if (job.lens) parameters.lens = *job.lens;
    if (!job.dialog) parameters.showDialog = 0;
    ProgressBar bar(job.showProgress);
    host.onProgress = [&bar](int32_t done, int32_t total) { bar.update(done, total); };
    code = host.runFilter(false);
    bar.finish();
    if (!job.settingsOut.empty() && !writeSettingsFile(job.settingsOut, parameters, settingsError))
        return kSettingsNotWritten;
    if (code == 0) result = host.takeImage();
    return code;
}

int renderPicture(const RenderJob& job, const std::string& name, const std::string& output, Picture& picture) {
    PluginModule module = loadPluginModule(job.plugin.empty() ? defaultPluginPath() : job.plugin);
    if (!module.entry) return fail(kExitNoPlugin, module.error + "; name the module with --plugin PATH");
    if (module.setRenderThreads) {
        module.setRenderThreads(job.threads);
    } else if (job.threads != 0) {
        unloadPluginModule(module);
        return fail(kExitUsage, "this module cannot be told how many threads to use; leave out --threads");
    }
    HostImage result;
    int code = 0;
    std::string settingsError;
    if (picture.bits == 8) {
        code = runFilterOver(job, module.entry, hostImageOf(picture), result, output, settingsError);
        if (code == 0) takeHostImage(result, picture);
    } else {
        // 16-bit pictures: the light is rendered onto black at 8 bits and
        // screen-blended onto the 16-bit samples, so where no light falls
        // every sample keeps all its bits.
        HostImage black;
        black.width = picture.width;
        black.height = picture.height;
        black.planes = 3;
        black.pixels.assign(static_cast<size_t>(picture.width) * picture.height * 3, 0);
        code = runFilterOver(job, module.entry, std::move(black), result, output, settingsError);
        if (code == 0) screenBlendLight16(result.pixels, picture);
    }
    unloadPluginModule(module);
    if (code == kNoHostWindow) return fail(kExitRunFailed, "cannot open the host window for the flare dialog");
    if (code == kSettingsNotWritten) return fail(kExitBadOutput, settingsError);
    if (job.dialog && code == 1)
        return fail(kExitCancelled, "the flare dialog was cancelled (or could not be shown); nothing was written");
    if (code != 0)
        return fail(kExitRunFailed, "the filter run on " + name + " failed with result " + std::to_string(code));
    return kExitOk;
}

int renderImageFileOrFail(const RenderJob& job, const std::string& input, const std::string& output, ImageFormat format) {
    std::string error;
    if (!imageFormatSupported(format))
        return fail(kExitUsage, std::string("this build cannot write ") + imageFormatName(format) +
                                    " files; write .png, .jpg or .bmp");
    ImageFile file;
    if (input.empty()) {
        HostImage backdrop = makeBackdrop();
        takeHostImage(backdrop, file.picture);
    } else if (!readImageFile(input, file, error)) {
        return fail(kExitBadInput, error);
    }
    turnUpright(file.picture, file.orientation);
    const std::string name = input.empty() ? "the backdrop" : input == "-" ? "standard input" : input;
    if (job.options.center && !checkCenterInside(*job.options.center, file.picture.width, file.picture.height, error))
        return fail(kExitUsage, input.empty() ? error : input + ": " + error);

    const int code = renderPicture(job, name, output, file.picture);
    if (code != kExitOk) return code;

    std::string bytes;
    std::vector<std::string> leftOut;
    if (!encodeImage(file.picture, format, file.metadata.get(), job.encode, bytes, leftOut, error))
        return fail(kExitBadOutput, output + ": " + error);
    if (!leftOut.empty())
        std::fprintf(stderr, "beamforge: %s: %s cannot hold %s of %s; written without %s\n", output.c_str(),
                     imageFormatName(format), listed(leftOut).c_str(), name.c_str(),
                     leftOut.size() == 1 ? "it" : "them");
    if (output == "-") {
        if (!writeStandardOutput(bytes, error)) return fail(kExitBadOutput, error);
    } else if (!writeImageBytes(output, bytes, error)) {
        return fail(kExitBadOutput, error);
    }
    return kExitOk;
}

}  // namespace

int renderImageFile(const RenderJob& job, const std::string& input, const std::string& output, ImageFormat format) {
    try {
        return renderImageFileOrFail(job, input, output, format);
    } catch (const std::bad_alloc&) {
        return fail(kExitRunFailed, "not enough memory to flare " + (input.empty() ? std::string("the backdrop") : input) +
                                        "; close other programs or use a smaller image");
    } catch (const std::exception& e) {
        return fail(kExitRunFailed, "flaring " + (input.empty() ? std::string("the backdrop") : input) +
                                        " failed unexpectedly: " + e.what());
    }
}
