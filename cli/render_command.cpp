#include "render_command.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>

#include "batch_inputs.h"
#include "exit_codes.h"
#include "flare_options.h"
#include "image_format.h"
#include "lens_io.h"
#include "parallel_jobs.h"
#include "render_job.h"
#include "settings_report.h"
#include "standard_streams.h"

namespace {

constexpr int kMostThreads = 64;

struct RenderArguments {
    std::vector<std::string> files;  // [INPUT] OUTPUT
    std::string center, color, element, lens, plugin, settingsOut;
    bool dialog = false;  // run as an editor's first run: the flare dialog first
    double brightness = -1, scale = -1;
    bool brightnessSet = false, scaleSet = false;
    int threads = 0;  // 0: every hardware thread
    bool threadsSet = false;
    int quality = 92;
    std::string format, outputDir;
    bool recursive = false;  // with --output-dir: folders' images below them too, in the same tree
    bool lossless = false;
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

// The format of an output: --format for standard output (-), else the
// output's extension.
bool outputFormatOf(const std::string& output, const std::string& formatName, ImageFormat& format, std::string& error) {
    if (output == "-") {
        if (formatName.empty()) {
            error = "writing to standard output (-) needs --format to name the type: png, jpg, tif, bmp, webp, avif, heic or jxl";
            return false;
        }
        format = *imageFormatOfName(formatName);
        return true;
    }
    const std::optional<ImageFormat> byExtension = imageFormatOfPath(output);
    if (!byExtension) {
        error = output + ": unknown image type; name the output " + acceptedImageExtensions();
        return false;
    }
    format = *byExtension;
    return true;
}

bool collectFileOptions(const RenderArguments& args, RenderJob& job, std::string& error) {
    if (args.quality < 1 || args.quality > 100) {
        error = "--quality: the JPEG quality must be a whole number from 1 to 100";
        return false;
    }
    job.encode.jpegQuality = args.quality;
    job.encode.lossless = args.lossless;
    if (!args.format.empty() && !imageFormatOfName(args.format)) {
        error = "--format: unknown image type '" + args.format + "'; use png, jpg, tif, bmp, webp, avif, heic or jxl";
        return false;
    }
    const bool toStandardOutput = args.outputDir.empty() && !args.files.empty() && args.files.back() == "-";
    if (!args.format.empty() && args.outputDir.empty() && !toStandardOutput) {
        error = "--format chooses the type of the files written into --output-dir or to standard output (-); a single "
                "OUTPUT takes its type from its extension";
        return false;
    }
    if (args.recursive && args.outputDir.empty()) {
        error = "--recursive takes the images below folders given as inputs; it goes with --output-dir";
        return false;
    }
    return true;
}

// DIR/NAME (or DIR/PATH below a folder given) with the extension of
// --format, or the input's own.
std::string batchOutputPath(const RenderArguments& args, const std::string& relative) {
    std::filesystem::path name = relative;
    if (!args.format.empty()) name.replace_extension(imageFormatExtension(*imageFormatOfName(args.format)));
    return (std::filesystem::path(args.outputDir) / name).string();
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::exists(b, error) && std::filesystem::equivalent(a, b, error);
}

int runBatch(const RenderArguments& args, const RenderJob& job) {
    struct Item {
        std::string input, output, problem;
        ImageFormat format = ImageFormat::kPng;
    };
    std::vector<Item> items;
    std::set<std::string> outputs;
    std::vector<BatchInput> inputs;
    std::string expandError;
    if (!expandBatchInputs(args.files, args.recursive, args.outputDir, inputs, expandError))
        return fail(kExitBadInput, expandError);
    std::error_code error;
    std::filesystem::create_directories(args.outputDir, error);
    if (!std::filesystem::is_directory(args.outputDir, error))
        return fail(kExitBadOutput, "--output-dir: cannot make the folder " + args.outputDir +
                                        "; check the path and that its parent is writable");
    for (const BatchInput& input : inputs) {
        Item item;
        item.input = input.path;
        item.output = batchOutputPath(args, input.relative);
        std::string problem;
        if (input.path == "-") {
            item.problem = "standard input (-) can be the INPUT of one OUTPUT only, not of --output-dir";
        } else if (!outputFormatOf(item.output, std::string(), item.format, problem)) {
            item.problem = input.path + ": " + problem + " (or choose one with --format)";
        } else if (sameFile(input.path, item.output)) {
            item.problem = input.path + ": the output would replace this input; choose another --output-dir";
        } else if (!outputs.insert(item.output).second) {
            item.problem = input.path + ": another input is written to " + item.output + " already; rename one of them";
        }
        items.push_back(item);
    }
    RenderJob quiet = job;
    quiet.showProgress = false;
    // The files share the cores: each renders and encodes on its part of them.
    const int cores = coresPerParallelJob(static_cast<int>(items.size()));
    quiet.encode.threads = cores;
    if (quiet.threads == 0) quiet.threads = cores;
    const int failed = runParallelJobs(static_cast<int>(items.size()), [&](int i) {
        const Item& item = items[static_cast<size_t>(i)];
        if (!item.problem.empty()) return fail(kExitUsage, item.problem);
        // The tree below a folder given is made as its files are written.
        const std::filesystem::path folder = std::filesystem::path(item.output).parent_path();
        std::error_code madeError;
        if (!folder.empty()) std::filesystem::create_directories(folder, madeError);
        return renderImageFile(quiet, item.input, item.output, item.format);
    });
    if (failed == 0) return kExitOk;
    return fail(kExitRunFailed, std::to_string(failed) + " of " + std::to_string(items.size()) +
                                    " files failed (see above); the others were written");
}

int runRender(const RenderArguments& args) {
    const bool batch = !args.outputDir.empty();
    if (!batch && (args.files.empty() || args.files.size() > 2))
        return fail(kExitUsage, "render takes [INPUT] OUTPUT, or --output-dir DIR INPUT...; see beamforge render --help");
    if (!args.element.empty() && !args.lens.empty())
        return fail(kExitUsage, "--element and --lens both choose the lens; give one of them");
    RenderJob job;
    std::string error;
    if (args.threadsSet && (args.threads < 1 || args.threads > kMostThreads))
        return fail(kExitUsage, "--threads must be 1 to " + std::to_string(kMostThreads) + ", not " +
                                    std::to_string(args.threads));
    job.threads = args.threads;
    if (!collectOptions(args, job.options, error) || !collectFileOptions(args, job, error))
        return fail(kExitUsage, error);
    job.plugin = args.plugin;
    job.dialog = args.dialog;
    job.settingsOut = args.settingsOut;
    if (batch && (args.dialog || !args.settingsOut.empty()))
        return fail(kExitUsage, "--dialog and --save-settings take one OUTPUT, not --output-dir");

    ImageFormat format = ImageFormat::kPng;
    if (!batch && !outputFormatOf(args.files.back(), args.format, format, error)) return fail(kExitUsage, error);
    if (!batch && args.files.size() == 2 && args.files[0] == "-" && standardInputIsTerminal())
        return fail(kExitUsage, "standard input (-) is a terminal; pipe an image into it (< photo.jpg, program |)");
    if (!batch && args.files.back() == "-" && standardOutputIsTerminal())
        return fail(kExitUsage, "standard output (-) is a terminal; send it into a file or a pipe (> out.png, | program)");

    // --lossless chooses among the modes of the newer formats; a JPEG has none.
    const bool jpegOut = batch ? imageFormatOfName(args.format) == ImageFormat::kJpeg : format == ImageFormat::kJpeg;
    if (args.lossless && jpegOut)
        std::fprintf(stderr, "beamforge: --lossless is for WebP, AVIF, HEIF and JPEG XL outputs; JPEG is always lossy, "
                             "written at --quality %d\n", args.quality);

    std::unique_ptr<Lens> lens;
    if (!args.lens.empty()) {
        lens.reset(new Lens);
        if (!loadLensForCommandLine(args.lens, *lens, error)) return fail(kExitBadInput, error);
        job.lens = lens.get();
    }
    if (batch) return runBatch(args, job);
    return renderImageFile(job, args.files.size() == 2 ? args.files[0] : std::string(), args.files.back(), format);
}

// Help for render: its two forms in the usage line, and what happens to
// depth, metadata and orientation.
class RenderHelpFormatter : public CLI::Formatter {
public:
    std::string make_usage(const CLI::App*, std::string name) const override {
        return "Usage: " + name + " [OPTIONS] [INPUT] OUTPUT\n       " + name +
               " [OPTIONS] --output-dir DIR INPUT...\n";
    }
};

const char* const kRenderHelpFooter =
    "Images: PNG (8 and 16 bits, grey, RGB, alpha), JPEG (baseline and progressive, grey and RGB), TIFF (8 and 16 "
    "bits, RGB and grey, alpha), BMP, WebP (lossy and lossless, alpha), AVIF and HEIF/HEIC (8, 10 and 12 bits, "
    "alpha) and JPEG XL (8 and 16 bits, alpha) are read; the output's type follows its extension. '-' as INPUT "
    "reads standard input, as OUTPUT writes standard output (name its type with --format).\n"
    "A photo's colour profile and its EXIF, XMP and IPTC data are written to the output wherever its type can hold "
    "them; what it cannot hold is named on stderr. A photo stored sideways (EXIF orientation) is turned upright "
    "first, so --center is a point of the picture as viewers show it, and written upright.\n"
    "16-bit images keep all 16 bits where no light falls: the light is rendered at 8 bits onto black and "
    "screen-blended onto the 16-bit pixels with the same formula; PNG, TIFF and JPEG XL outputs stay 16-bit (AVIF "
    "keeps 12 bits, HEIC 10). 8-bit images "
    "are rendered as the filter renders them in an image editor.";

}  // namespace

void addRenderCommand(CLI::App& app) {
    auto args = std::make_shared<RenderArguments>();
    CLI::App* render = app.add_subcommand("render", "Render a flare into an image file");
    render->add_option("files", args->files,
                       "[INPUT] OUTPUT: the image to filter and the image to write, its type chosen by its "
                       "extension (.png, .jpg/.jpeg, .tif/.tiff, .bmp, .webp, .avif, .heic/.heif, .jxl); - is "
                       "standard input or output; without INPUT the flare is rendered onto a built-in dusk backdrop. "
                       "With --output-dir: INPUT..., every image (or folder of images) to filter")
        ->required()
        ->expected(1, -1);
    render->add_option("--center", args->center, "Flare centre X,Y in pixels, or as percentages (25%,40%)");
    render->add_option("--brightness", args->brightness, "Global brightness in percent, 0.1 to 500 (default 100)")
        ->each([args](const std::string&) { args->brightnessSet = true; });
    render->add_option("--scale", args->scale, "Global flare size, 0.1 to 5 (default 1)")
        ->each([args](const std::string&) { args->scaleSet = true; });
    render->add_option("--color", args->color, "Global flare colour, #rrggbb or R,G,B (default white)");
    render->add_option("--element", args->element,
                       "Render one element of this type with its defaults instead of the default lens "
                       "(a type name such as \"Chroma Fan\", or its code)");
    render->add_option("--threads", args->threads,
                       "Threads that render, 1 to " + std::to_string(kMostThreads) +
                           " (default: every hardware thread; 1 renders on one thread alone)")
        ->each([args](const std::string&) { args->threadsSet = true; });
    render->add_option("--lens", args->lens, "Render with the lens of a preset file (.bmf) or its JSON form (.json)");
#if defined(_WIN32)
    render->add_option("--plugin", args->plugin, "The filter module to load (default: PSBeamforge.8bf beside this program)");
    render->add_flag("--dialog", args->dialog,
                     "Show the flare dialog over the image first, as an editor's first run does; "
                     "OK renders with its settings, Cancel writes nothing (exit code 7)");
#endif
    render->add_option("--quality", args->quality,
                       "Quality of a JPEG, WebP, AVIF, HEIF or JPEG XL output, 1 to 100 (default 92)");
    render->add_flag("--lossless", args->lossless, "Write WebP, AVIF, HEIF and JPEG XL outputs losslessly");
    render->add_option("--output-dir", args->outputDir,
                       "Flare every INPUT with the same settings into this folder (made if missing), under the "
                       "input's name, several files at once");
    render->add_option("--format", args->format,
                       "With --output-dir: write every file as png, jpg, tif, bmp, webp, avif, heic or jxl (default: "
                       "the input's type); with OUTPUT -: the type written to standard output");
    render->add_flag("--recursive", args->recursive,
                     "With --output-dir: take the images below folders given as inputs too, into the same tree of "
                     "folders under DIR");
    render->formatter(std::make_shared<RenderHelpFormatter>());
    render->footer(kRenderHelpFooter);
    render->add_option("--save-settings", args->settingsOut,
                       "After the run, write the stored settings (brightness, scale, centre, colour) to FILE as JSON");
    render->callback([args]() {
        const int code = runRender(*args);
        if (code != kExitOk) throw CLI::RuntimeError(code);
    });
}
