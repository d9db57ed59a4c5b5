#include "cli/render_job.h"

#include <chrono>
#include <new>

#include "pluginhost/plugin_host.h"
#include "pluginhost/plugin_module.h"
#include "cli/backdrop.h"
#include "cli/exit_codes.h"
#include "cli/listed_text.h"
#include "cli/orientation.h"
#include "cli/parallel_jobs.h"
#include "cli/progress_bar.h"
#include "cli/settings_report.h"
#include "cli/standard_streams.h"

namespace {

// Outcomes of our own beside the filter's result codes (which are 16-bit
// and never this large).
constexpr int kNoHostWindow = 1 << 20;
constexpr int kSettingsNotWritten = (1 << 20) + 1;

// The flare centre a run stored, in pixels of its image.
struct PixelPoint {
    double x = 0, y = 0;
};

// "OUT: PNG cannot hold the IPTC data of IN; written without it", then
// what was left out for a fault of its own: "..., and without the colour
// profile (it is damaged: ...)".
std::string leftOutLine(const std::string& output, const char* format, const std::string& input,
                        const LeftOut& leftOut) {
    std::string line = output + ": ";
    if (!leftOut.cannotHold.empty()) {
        const std::string& first = leftOut.cannotHold.front();
        const bool plural = leftOut.cannotHold.size() > 1 || first.rfind("the texts ", 0) == 0 ||
                            first.rfind("16-bit samples", 0) == 0 || first.rfind("pages ", 0) == 0;
        line += std::string(format) + " cannot hold " + listedText(leftOut.cannotHold) + " of " + input +
                "; written without " + (plural ? "them" : "it");
    }
    for (size_t i = 0; i < leftOut.dropped.size(); ++i) {
        const LeftOut::Dropped& d = leftOut.dropped[i];
        line += i == 0 && leftOut.cannotHold.empty() ? "written without " : ", and without ";
        line += d.what + (i == 0 && leftOut.cannotHold.empty() ? " of " + input : std::string()) + " (" + d.why + ")";
    }
    return line;
}

// Runs the filter as a host would over `image`: Parameters, then the options
// stored as the flare dialog stores them, then Start. Without the dialog
// showDialog is cleared, so Start renders at once as a repeated run does;
// with it, Start shows the flare dialog first, over a window titled `title`.
int runFilterOver(const RenderJob& job, PluginEntryProc entry, HostImage image, HostImage& result,
                  const std::string& title, std::string& settingsError, PixelPoint& centerUsed) {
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
    const auto start = std::chrono::steady_clock::now();
    if (job.slowLens)
        host.onAbortQuery = [&bar, start]() {
            bar.working(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        };
    code = host.runFilter(false);
    bar.finish();
    centerUsed = {static_cast<double>(parameters.centerFracX) * host.image().width,
                  static_cast<double>(parameters.centerFracY) * host.image().height};
    if (!job.settingsOut.empty() && runWritesSettings(job.dialog, code) &&
        !writeSettingsFile(job.settingsOut, parameters, host.image().width, host.image().height, settingsError))
        return kSettingsNotWritten;
    if (code == 0) result = host.takeImage();
    return code;
}

int renderPicture(const RenderJob& job, const std::string& name, const std::string& output, Picture& picture,
                  PixelPoint& centerUsed) {
    PluginModule module = loadPluginModule(job.plugin.empty() ? defaultPluginPath() : job.plugin);
    if (!module.entry) return fail(kExitNoPlugin, module.error + "; name the module with --plugin PATH");
    if (module.setRenderThreads) {
        // By default the CPUs the command may run on (taskset, a
        // container's limit), not every CPU of the machine.
        module.setRenderThreads(job.threads != 0 ? job.threads : coresPerParallelJob(1));
    } else if (job.threads != 0) {
        unloadPluginModule(module);
        return fail(kExitUsage, "this module cannot be told how many threads to use; leave out --threads");
    }
    HostImage result;
    int code = 0;
    std::string settingsError;
    if (picture.bits == 8) {
        code = runFilterOver(job, module.entry, hostImageOf(picture), result, output, settingsError, centerUsed);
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
        code = runFilterOver(job, module.entry, std::move(black), result, output, settingsError, centerUsed);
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
    } else {
        // A file that cannot be decoded in the memory there is cannot be
        // read, whether it is damaged (a small file claiming a large
        // picture) or too large for this machine.
        bool read = false;
        try {
            read = readImageFile(input, file, error);
        } catch (const std::bad_alloc&) {
            error = "cannot read image " + input + ": not enough memory to decode the picture its header claims; "
                    "close other programs, or lower --max-pixels to refuse such files at once";
        }
        if (!read) return fail(kExitBadInput, error);
    }
    turnUpright(file.picture, file.orientation);
    const std::string name = input.empty() ? "the backdrop" : input == "-" ? "standard input" : input;
    RenderJob run = job;
    CenterChoice choice;
    if (!chooseCenter(job.center, job.options.center, file.picture, choice, error))
        return fail(kExitUsage, input.empty() ? error : input + ": " + error);
    run.options.center = choice.center;
    if (run.options.center && !checkCenterInside(*run.options.center, file.picture.width, file.picture.height, error))
        return fail(kExitUsage, input.empty() ? error : input + ": " + error);
    if (!choice.note.empty()) std::fprintf(stderr, "beamforge: %s: %s\n", name.c_str(), choice.note.c_str());

    PixelPoint centerUsed;
    int code = renderPicture(run, name, output, file.picture, centerUsed);
    if (code != kExitOk) return code;
    if (job.verbose)
        std::fprintf(stderr, "beamforge: %s: flare centre %.0f,%.0f (%s)\n", name.c_str(), centerUsed.x, centerUsed.y,
                     choice.how.c_str());
    // A multi-page TIFF: every page with the same settings, the centre
    // placed on each as on the first. Only TIFF can hold them.
    EncodeSettings encode = job.encode;
    if (format == ImageFormat::kTiff) {
        for (size_t i = 0; i < file.laterPages.size(); ++i) {
            Picture& page = file.laterPages[i];
            const std::string pageName = name + " (page " + std::to_string(i + 2) + ")";
            if (run.options.center && !checkCenterInside(*run.options.center, page.width, page.height, error))
                return fail(kExitUsage, pageName + ": " + error);
            PixelPoint pageCenter;
            code = renderPicture(run, pageName, output, page, pageCenter);
            if (code != kExitOk) return code;
        }
    }
    encode.laterPages = &file.laterPages;

    std::string bytes;
    LeftOut leftOut;
    if (!encodeImage(file.picture, format, file.metadata.get(), encode, bytes, leftOut, error))
        return fail(kExitBadOutput, output + ": " + error);
    // Only once the file is there: a failed write has nothing "written without".
    if (output == "-") {
        if (!writeStandardOutput(bytes, error)) return fail(kExitBadOutput, error);
    } else if (!writeImageBytes(output, bytes, error)) {
        return fail(kExitBadOutput, error);
    }
    if (!leftOut.empty())
        std::fprintf(stderr, "beamforge: %s\n", leftOutLine(output, imageFormatName(format), name, leftOut).c_str());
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
