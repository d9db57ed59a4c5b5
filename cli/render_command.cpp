/*
 * Registers the render subcommand, turns its command line into a RenderJob and hands that job to
 * renderImageFile, once for a single output or once per input of a batch. The parser fills one
 * RenderArguments, and its callback passes that to runRender, which checks the arguments in a
 * fixed order before it loads the lens and starts rendering. The order matters: the name given
 * with --format must have been checked before later steps look its format up without testing the
 * result. A batch plans all its outputs first and then renders them in parallel.
 */
#include "cli/render_command.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>

#include "cli/editor_ranges.h"
#include "cli/batch_inputs.h"
#include "cli/exit_codes.h"
#include "cli/file_identity.h"
#include "cli/flare_options.h"
#include "cli/frame_centers.h"
#include "cli/image_format.h"
#include "cli/lens_io.h"
#include "cli/output_clashes.h"
#include "cli/parallel_jobs.h"
#include "cli/preset_library.h"
#include "cli/render_job.h"
#include "cli/settings_report.h"
#include "cli/standard_streams.h"
#include "plugin/model/flare_settings.h"

namespace {

constexpr int kMostThreads = 64;

// The command line as parsed, before any range or spelling is checked. An empty string stands for
// an option not given. Where a number's default could also be typed, or an empty value must be
// noticed, a separate Set flag records that the option was there.
struct RenderArguments {
    std::vector<std::string> files;  // [INPUT] OUTPUT
    std::string center, color, element, lens, plugin, settingsOut;
    std::string centerFallback, centerPath;
    bool verbose = false;
    bool dialog = false;  // run as an editor's first run: the flare dialog first
    // The -1 is only a filler: collectOptions reads these values when their Set flag is true, so a
    // typed -1 still reaches the range check and is not taken for "not given".
    double brightness = -1, scale = -1;
    bool brightnessSet = false, scaleSet = false;
    int threads = 0;  // 0: every hardware thread
    bool threadsSet = false;
    int quality = 92;
    bool qualitySet = false;
    std::string subsampling;
    std::string format, outputDir;
    bool outputDirSet = false;
    long long maxPixels = kDefaultMaxPicturePixels;
    bool recursive = false;  // with --output-dir: folders' images below them too, in the same tree
    bool lossless = false;
};

// Copies just the options that were given, so the rest of `options` stays as the caller had it. It
// stops at the first bad value with `error` set, and `options` may then be partly filled. An
// automatic centre is passed over here, since it is no point to parse; makeCenterRequest gets the
// same text in runRender.
bool collectOptions(const RenderArguments& args, FlareOptions& options, std::string& error) {
    if (!args.center.empty() && !isAutoCenter(args.center)) {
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
    // The name is looked up without testing the result, so a name that is not a known format must
    // have been refused already. runRender sees to this by calling collectFileOptions first.
    if (output == "-") {
        if (formatName.empty()) {
            error = "writing to standard output (-) needs --format to name the type: png, jpg, tif, bmp, webp, avif, heic or jxl";
            return false;
        }
        format = *imageFormatOfName(formatName);
        return true;
    }
    // A folder is tested for before the extension, so that a folder called out.png gets the advice
    // about --output-dir and is not accepted as a PNG file. With the error_code form a path that
    // cannot be examined counts as no folder and does not throw.
    std::error_code ignored;
    if (std::filesystem::is_directory(output, ignored)) {
        error = output + " is a folder; name the output file in it, or write into it with --output-dir " + output;
        return false;
    }
    const std::optional<ImageFormat> byExtension = imageFormatOfPath(output);
    if (!byExtension) {
        error = output + ": unknown image type; name the output " + acceptedImageExtensions();
        return false;
    }
    format = *byExtension;
    return true;
}

// Checks the options on how files are written and stores them in job.encode. The format name is
// only checked here, not stored: its users look it up again from `args` and rely on this check
// having passed.
bool collectFileOptions(const RenderArguments& args, RenderJob& job, std::string& error) {
    if (args.quality < 1 || args.quality > 100) {
        error = "--quality: the JPEG quality must be a whole number from 1 to 100";
        return false;
    }
    job.encode.jpegQuality = args.quality;
    if (!args.subsampling.empty()) {
        const std::optional<ChromaSampling> chroma = chromaSamplingOfName(args.subsampling);
        if (!chroma) {
            error = "--subsampling: expected 4:4:4, 4:2:2 or 4:2:0, got '" + args.subsampling + "'";
            return false;
        }
        job.encode.chroma = *chroma;
    }
    job.encode.lossless = args.lossless;
    if (!args.format.empty() && !imageFormatOfName(args.format)) {
        error = "--format: unknown image type '" + args.format + "'; use png, jpg, tif, bmp, webp, avif, heic or jxl";
        return false;
    }
    // The last name is an OUTPUT only without --output-dir. In a batch a trailing "-" is one more
    // input, which runBatch refuses by itself.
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
    // Only the last extension is exchanged: sun.v2.png written as JPEG keeps sun.v2 as its stem.
    // Two inputs that differ in extension alone, such as sun.png and sun.tif, therefore come to
    // the same output under --format, which runBatch has to catch.
    if (!args.format.empty()) name.replace_extension(imageFormatExtension(*imageFormatOfName(args.format)));
    return (std::filesystem::path(args.outputDir) / name).string();
}

// A line on stderr when the JPEG options are given but nothing is written
// as JPEG, so a user does not wonder why they changed nothing.
void noteUnusedJpegOptions(const RenderArguments& args, bool anyJpeg, const std::string& what) {
    // --quality is judged by its flag, because typing the default 92 still counts as giving the
    // option. `what` is the middle of the sentence, the reason nothing is JPEG, and the wording
    // around it follows whether one or both options were given.
    if (anyJpeg || (!args.qualitySet && args.subsampling.empty())) return;
    const char* options = args.qualitySet && !args.subsampling.empty() ? "--quality and --subsampling"
                          : args.qualitySet                            ? "--quality"
                                                                       : "--subsampling";
    std::fprintf(stderr, "beamforge: %s set%s how JPEG files are written; %s, so %s no effect\n", options,
                 args.qualitySet && !args.subsampling.empty() ? "" : "s", what.c_str(),
                 args.qualitySet && !args.subsampling.empty() ? "they have" : "it has");
}

// Works in two passes: first every input gets an Item with its output, format and possibly a
// problem, then all items run in parallel. A problem with one input is kept in its Item and does
// not end the batch, so the other files are still written. Only faults of the batch as a whole,
// such as an output folder that cannot be made, return early.
int runBatch(const RenderArguments& args, const RenderJob& job) {
    std::error_code error;
    if (std::filesystem::exists(args.outputDir, error) && !std::filesystem::is_directory(args.outputDir, error))
        return fail(kExitUsage, "--output-dir: " + args.outputDir + " is a file, not a folder; name a folder to write into");
    struct Item {
        std::string input, output, problem;
        ImageFormat format = ImageFormat::kPng;
    };
    // No output may replace any input of the batch (or the lens file),
    // whichever input it is written for, and no two inputs write one file.
    const ReadFiles read = readFilesOf(args.files, args.lens);
    std::vector<Item> items;
    // Holds the identities of the outputs claimed so far, not their paths as spelled, so that it
    // is compared on the same terms as the clash check against the files read.
    std::set<std::string> outputs;
    std::vector<BatchInput> inputs;
    std::string expandError;
    // The inputs are expanded before the output folder is made, so a batch that fails here leaves
    // no new folder behind.
    if (!expandBatchInputs(args.files, args.recursive, args.outputDir, inputs, expandError))
        return fail(kExitBadInput, expandError);
    // The result of this call is not used, because create_directories also returns false for a
    // folder that was there already. Whether a folder exists afterwards is what counts, and the
    // next test asks that.
    std::filesystem::create_directories(args.outputDir, error);
    if (!std::filesystem::is_directory(args.outputDir, error))
        return fail(kExitBadOutput, "--output-dir: cannot make the folder " + args.outputDir +
                                        "; check the path and that its parent is writable");
    // The tests form one chain, so an input gets the first problem that applies. Every input adds
    // exactly one Item, with or without a problem, which keeps the indexes of items, frames and
    // centers in step.
    for (const BatchInput& input : inputs) {
        Item item;
        item.input = input.path;
        item.output = batchOutputPath(args, input.relative);
        const std::string output = fileIdentity(item.output);
        std::string problem;
        std::error_code ignored;
        if (input.path == "-") {
            item.problem = "standard input (-) can be the INPUT of one OUTPUT only, not of --output-dir";
        } else if (std::filesystem::is_directory(input.path, ignored)) {
            // The format name is passed empty because batchOutputPath has already put the
            // extension of --format on the output, so the extension alone decides. This call also
            // fills item.format for the render pass.
            item.problem = input.path + " is a folder, not an image; name the images in it";
        } else if (!outputFormatOf(item.output, std::string(), item.format, problem)) {
            item.problem = input.path + ": " + problem + " (or choose one with --format)";
        } else if (const Clash clash = outputClash(output, fileIdentity(input.path), read); clash != Clash::kNone) {
            // The own input is told apart from the other clashes because the message differs:
            // there the output folder is simply the one the input lies in.
            item.problem = clash == Clash::kOwnInput
                               ? input.path + ": the output would replace this input; choose another --output-dir"
                               : input.path + ": its output " + item.output + " is " +
                                     (clash == Clash::kLensFile ? "the lens file" : "another input of this batch") +
                                     ", which is never replaced; choose another --output-dir";
        } else if (!outputs.insert(output).second) {
            item.problem = input.path + ": another input is written to " + item.output + " already; rename one of them";
        }
        items.push_back(item);
    }
    bool anyJpeg = false;
    // Items with a problem are left out, since they write nothing and their format may still be
    // the default.
    for (const Item& item : items) anyJpeg = anyJpeg || (item.problem.empty() && item.format == ImageFormat::kJpeg);
    noteUnusedJpegOptions(args, anyJpeg, "no file of this batch is written as JPEG");
    RenderJob quiet = job;
    // Several files render at once, and their progress bars would overwrite each other on the one
    // terminal line.
    quiet.showProgress = false;
    // The inputs in name order are frames where the centre moves over them.
    std::vector<std::string> frames;
    // Inputs with a problem are included, so that centers[i] below belongs to items[i].
    for (const Item& item : items) frames.push_back(item.input);
    const std::vector<CenterRequest> centers = planFrameCenters(job.center, frames);
    // The files share the cores: each renders and encodes on its part of them.
    const int cores = coresPerParallelJob(static_cast<int>(items.size()));
    // Encoding uses this file's share of the cores whatever --threads says. For rendering the
    // share is only the default: a number given with --threads applies to each file, not to the
    // batch as a whole.
    quiet.encode.threads = cores;
    if (quiet.threads == 0) quiet.threads = cores;
    const ParallelRun run = runParallelJobs(static_cast<int>(items.size()), [&](int i) {
        const Item& item = items[static_cast<size_t>(i)];
        // A planned problem is reported from inside the job, so that its code stands in run.codes
        // beside those of the rendered files and the summary below covers both kinds.
        if (!item.problem.empty()) return fail(kExitUsage, item.problem);
        // The tree below a folder given is made as its files are written.
        const std::filesystem::path folder = std::filesystem::path(item.output).parent_path();
        std::error_code madeError;
        if (!folder.empty()) std::filesystem::create_directories(folder, madeError);
        // Each job changes its own copy, since the jobs run at the same time and the centre
        // differs from file to file. The lens pointer in the copies still leads to the one lens
        // that runRender owns.
        RenderJob frame = quiet;
        frame.center = centers[static_cast<size_t>(i)];
        return renderImageFile(frame, item.input, item.output, item.format);
    });
    // This comes before the failure count: an interrupted batch lists its files by name, and what
    // was not written need not have failed by itself.
    if (run.stoppedBy) {
        // Say what the interrupted batch did and did not do, then end as
        // the signal asked.
        std::vector<std::string> written, notWritten;
        for (size_t i = 0; i < items.size(); ++i)
            (run.codes[i] == 0 ? written : notWritten).push_back(items[i].output);
        std::string text = "the batch was interrupted (signal " + std::to_string(run.stoppedBy) + "); " +
                           std::to_string(written.size()) + " of " + std::to_string(items.size()) +
                           " files were written";
        for (const std::string& name : written) text += "\n  written: " + name;
        for (const std::string& name : notWritten) text += "\n  not written: " + name;
        // Only the message is wanted from fail here, so its code is dropped; how the process ends
        // is left to endAsSignalled.
        fail(kExitRunFailed, text);
        endAsSignalled(run.stoppedBy);
    }
    // A batch has one exit code for failures of every kind, since its files can fail for different
    // reasons; the reason for each stands in its own message. With 2 of 5 failed the text counts
    // them, and only when all failed does it say that nothing was written.
    if (run.failed == 0) return kExitOk;
    const size_t total = items.size();
    if (static_cast<size_t>(run.failed) < total)
        return fail(kExitRunFailed, std::to_string(run.failed) + " of " + std::to_string(total) +
                                        " files failed (see above); the others were written");
    return fail(kExitRunFailed, std::string(total == 1 ? "the file" : total == 2 ? "both files" : "all " + std::to_string(total) + " files") +
                                    " failed (see above); nothing was written");
}

// The single-file form never replaces a file the run reads or another
// file the user named; a lone file name that exists is most likely a photo
// whose OUTPUT was forgotten.
bool checkSingleFileNames(const RenderArguments& args, std::string& error) {
    // back() needs at least one name; runRender has refused an empty list, and more than two
    // names, before it calls this.
    const std::string& output = args.files.back();
    // Standard output replaces no file.
    if (output == "-") return true;
    if (args.files.size() == 1 && nameTaken(output)) {
        error = output + " exists, and a single file name is the OUTPUT: it would be replaced by the built-in "
                         "backdrop with a flare. To flare it, name an output too: beamforge render " +
                output + " OUTPUT; to draw on the backdrop, name an output that does not exist yet";
        return false;
    }
    // Standard input has no path that an output could replace, so a "-" is treated like a missing
    // input: nothing is added to the files read, and the own input is passed on as an empty
    // string.
    const bool fromFile = args.files.size() == 2 && args.files[0] != "-";
    const ReadFiles read = readFilesOf(fromFile ? std::vector<std::string>{args.files[0]} : std::vector<std::string>(), args.lens);
    const Clash clash = outputClash(fileIdentity(output), fromFile ? fileIdentity(args.files[0]) : std::string(), read);
    if (clash != Clash::kNone) {
        error = output + ": the output would replace " +
                (clash == Clash::kLensFile ? "the lens file " + args.lens : "the input " + args.files[0]) +
                "; name another output";
        return false;
    }
    if (args.settingsOut.empty()) return true;
    // The settings file is a second output, so it is compared with each file named on the command
    // line. The first text of a pair goes into the message, as in "would replace the lens file".
    std::vector<std::pair<const char*, std::string>> named = {{"the output", output}};
    if (args.files.size() == 2 && args.files[0] != "-") named.push_back({"the input", args.files[0]});
    if (!args.lens.empty()) named.push_back({"the lens file", args.lens});
    for (const auto& [what, path] : named) {
        if (!sameFile(args.settingsOut, path)) continue;
        error = "--save-settings " + args.settingsOut + " would replace " + what + " " + path +
                "; name another settings file";
        return false;
    }
    return true;
}

// Faults that show in the arguments alone are reported before the lens is loaded or a picture is
// read, so a mistyped option costs no waiting. The function returns the exit code, and it is the
// owner of the lens for the whole run.
int runRender(const RenderArguments& args) {
    // An empty folder name is an error and not the same as no --output-dir. Were it ignored,
    // `--output-dir "$DIR" a.jpg b.jpg` with DIR unset would become the single-file form, with
    // b.jpg as the OUTPUT.
    if (args.outputDirSet && args.outputDir.empty())
        return fail(kExitUsage, "--output-dir is empty; name the folder to write into (is a shell variable unset?)");
    const bool batch = args.outputDirSet;
    if (!batch && (args.files.empty() || args.files.size() > 2))
        return fail(kExitUsage, "render takes [INPUT] OUTPUT, or --output-dir DIR INPUT...; see beamforge render --help");
    if (!args.element.empty() && !args.lens.empty())
        return fail(kExitUsage, "--element and --lens both choose the lens; give one of them");
    // Only an argument that looks like a file is judged by its extension. A preset's name has none
    // and goes on to loadLensArgument, which looks it up.
    if (!args.lens.empty() && namesLensFile(args.lens) && lensFileKindOf(args.lens) == LensFileKind::kUnknown)
        return fail(kExitUsage, unknownLensKindMessage(args.lens));
    if (args.maxPixels < 1 || args.maxPixels > kMostPicturePixels)
        return fail(kExitUsage, "--max-pixels must be 1 to " + std::to_string(kMostPicturePixels) + " (32767 x 32767)");
    // The limit is not part of the job, so it has to be set here, ahead of the steps that read
    // pictures.
    setMaxPicturePixels(args.maxPixels);
    RenderJob job;
    std::string error;
    // The flag lets a typed 0 be refused, while the 0 of a missing option passes on and means the
    // default number of threads.
    if (args.threadsSet && (args.threads < 1 || args.threads > kMostThreads))
        return fail(kExitUsage, "--threads must be 1 to " + std::to_string(kMostThreads) + ", not " +
                                    std::to_string(args.threads));
    job.threads = args.threads;
    // The calls run from left to right and stop at the first failure, so `error` holds the message
    // of the one that failed. collectFileOptions must stay ahead of outputFormatOf further down,
    // which relies on its check of --format.
    if (!collectOptions(args, job.options, error) || !collectFileOptions(args, job, error) ||
        !makeCenterRequest(args.center, args.centerFallback, args.centerPath, batch, job.center, error))
        return fail(kExitUsage, error);
    job.verbose = args.verbose;
    job.plugin = args.plugin;
    job.dialog = args.dialog;
    job.settingsOut = args.settingsOut;
    if (batch && (args.dialog || !args.settingsOut.empty()))
        return fail(kExitUsage, "--dialog and --save-settings take one OUTPUT, not --output-dir");

    // This value counts only for a single output. In a batch each Item finds its own format, so
    // the tests that follow skip that form.
    ImageFormat format = ImageFormat::kPng;
    if (!batch && !outputFormatOf(args.files.back(), args.format, format, error)) return fail(kExitUsage, error);
    if (!batch && !checkSingleFileNames(args, error)) return fail(kExitUsage, error);
    // Without this test the command would sit waiting for image bytes to be typed.
    if (!batch && args.files.size() == 2 && args.files[0] == "-" && standardInputIsTerminal())
        return fail(kExitUsage, "standard input (-) is a terminal; pipe an image into it (< photo.jpg, program |)");
    if (!batch && args.files.back() == "-" && standardOutputIsTerminal())
        return fail(kExitUsage, "standard output (-) is a terminal; send it into a file or a pipe (> out.png, | program)");
    // A batch gives this note itself, once it knows the formats of all its items.
    if (!batch)
        noteUnusedJpegOptions(args, format == ImageFormat::kJpeg,
                              args.files.back() + " is written as " + imageFormatName(format));

    // --lossless chooses among the modes of the newer formats; a JPEG has none.
    const bool jpegOut = batch ? imageFormatOfName(args.format) == ImageFormat::kJpeg : format == ImageFormat::kJpeg;
    // In a batch only --format is consulted for this note: inputs that keep their own type may be
    // of several kinds, and those that are JPEG are not mentioned here.
    if (args.lossless && jpegOut)
        std::fprintf(stderr, "beamforge: --lossless is for WebP, AVIF, HEIF and JPEG XL outputs; JPEG is always lossy, "
                             "written at --quality %d\n", args.quality);

    // The job holds a plain pointer to this lens, so the lens must live until runBatch or
    // renderImageFile has returned. Both are called from this function for that reason. Without
    // --lens the pointer is not set, and the filter's own lens stays in use.
    std::unique_ptr<Lens> lens;
    if (!args.lens.empty()) {
        lens.reset(new Lens);
        // The code is passed on as it is, because an unknown name and a file that cannot be read
        // end with different exit codes.
        const int code = loadLensArgument(args.lens, *lens, error);
        if (code != kExitOk) return fail(code, error);
        job.lens = lens.get();
        const std::string note = slowLensNote(args.lens, *lens);
        if (!note.empty()) std::fprintf(stderr, "beamforge: %s\n", note.c_str());
        // Besides the warning, this makes the render show the seconds spent so far whenever the
        // filter asks whether to stop. A slow lens can work long on one piece, during which the
        // bar would stand still.
        job.slowLens = !note.empty();
    }
    if (batch) return runBatch(args, job);
    // An empty input name asks renderImageFile for the built-in backdrop, which is how a lone
    // OUTPUT gets its picture.
    return renderImageFile(job, args.files.size() == 2 ? args.files[0] : std::string(), args.files.back(), format);
}

// Help for render: its two forms in the usage line, and what happens to
// depth, metadata and orientation.
class RenderHelpFormatter : public CLI::Formatter {
public:
    // Replaces the usage line CLI11 would build from the options, which could not show the two
    // forms. The seven spaces put the second form right below the first, past the width of "Usage:
    // ".
    std::string make_usage(const CLI::App*, std::string name) const override {
        return "Usage: " + name + " [OPTIONS] [INPUT] OUTPUT\n       " + name +
               " [OPTIONS] --output-dir DIR INPUT...\n";
    }
};

// The pieces join into one string with nothing between them, so each must carry its own space at
// the joint; only the \n marks start a new paragraph.
const char* const kRenderHelpFooter =
    "Images: PNG (8 and 16 bits, grey, RGB, alpha), JPEG (baseline and progressive, grey and RGB), TIFF (8 and 16 "
    "bits, RGB and grey, alpha, palette; every page of a multi-page file), BMP (every kind in use), WebP (lossy and "
    "lossless, alpha), AVIF and HEIF/HEIC (8, 10 and 12 bits, alpha) and JPEG XL (8 and 16 bits, alpha) are read; the "
    "output's type follows its extension. '-' as INPUT reads standard input, as OUTPUT writes standard output (name "
    "its type with --format).\n"
    "A photo's colour profile, its EXIF, XMP and IPTC data, resolution and texts are written to the output wherever "
    "its type can hold them; what it cannot hold is named on stderr. A photo stored sideways (EXIF orientation) is turned upright "
    "first, so --center is a point of the picture as viewers show it, and written upright.\n"
    "16-bit images keep all 16 bits where no light falls: the light is rendered at 8 bits onto black and "
    "screen-blended onto the 16-bit pixels with the same formula; PNG, TIFF and JPEG XL outputs stay 16-bit (AVIF "
    "keeps 12 bits, HEIC 10). 8-bit images "
    "are rendered as the filter renders them in an image editor.\n"
    "--center auto finds the light on the picture as viewers show it, 8 or 16 bits alike: the brightest region "
    "that peaks at the top of the range (96% or more, and 12% above the level 95% of the picture stays below) and "
    "covers at most 5% of the picture, so a sun or a lamp and not a white wall or a sky. Where several compete, the "
    "one giving the most light (area times mean brightness) wins: of two equally bright the larger. A light cut by "
    "the frame is taken as the circle its outline fits. Without one (an evenly lit, dark, snowy or white picture) "
    "the default centre or --center-fallback is used, said on stderr, and the run succeeds. With --output-dir the "
    "inputs in name order are frames: the centre follows each frame's light, smoothed over the two frames on each "
    "side, and a frame without a light (or with a stray one, far off its neighbours' track) takes the centre its "
    "neighbours give it.";

}  // namespace

// Sets up the subcommand and returns before anything is parsed. The options write into the fields
// of `args` later, so that object has to outlive this function; the callbacks keep it alive by
// holding copies of the shared pointer.
void addRenderCommand(CLI::App& app) {
    auto args = std::make_shared<RenderArguments>();
    CLI::App* render = app.add_subcommand("render", "Render a flare into an image file");
    // The -1 lets CLI11 take any number of names, as a batch needs. The limit of two for the
    // single-file form is checked in runRender, which knows whether --output-dir was given.
    render->add_option("files", args->files,
                       "[INPUT] OUTPUT: the image to filter and the image to write, its type chosen by its "
                       "extension (.png, .jpg/.jpeg, .tif/.tiff, .bmp, .webp, .avif, .heic/.heif, .jxl); - is "
                       "standard input or output; without INPUT the flare is rendered onto a built-in dusk backdrop. "
                       "With --output-dir: INPUT..., every image (or folder of images) to filter")
        ->required()
        ->expected(1, -1);
    render->add_option("--center", args->center,
                       "Flare centre X,Y in pixels, or as percentages (25%,40%); or auto: on the strongest compact "
                       "light of the picture (see below)");
    render->add_option("--center-fallback", args->centerFallback,
                       "With --center auto: the centre X,Y where no light is found (default: 25%,25%)");
    render->add_option("--center-path", args->centerPath,
                       "With --output-dir: move the centre through X1,Y1:X2,Y2[:...] (pixels or percentages) in "
                       "even steps over the inputs, which are frames in name order");
    render->add_flag("--verbose", args->verbose, "Say the flare centre each image was rendered with, in pixels");
    // CLI11 calls the function given to each() for a value it parsed, so the flag stays false when
    // the option is absent. The range in the help text is not enforced here but in collectOptions.
    render->add_option("--brightness", args->brightness,
                       "Global brightness in percent, " + settingText(kBrightnessMinimum) + " to " +
                           settingText(kBrightnessMaximum) + " (default " + settingText(kDefaultBrightnessPercent) + ")")
        ->each([args](const std::string&) { args->brightnessSet = true; });
    render->add_option("--scale", args->scale,
                       "Global flare size, " + settingText(kScaleMinimum) + " to " + settingText(kScaleMaximum) +
                           " (default " + settingText(kDefaultScale) + ")")
        ->each([args](const std::string&) { args->scaleSet = true; });
    render->add_option("--color", args->color, "Global flare colour, #rrggbb or R,G,B (default white)");
    render->add_option("--element", args->element,
                       "Render one element of this type with its defaults instead of the default lens "
                       "(a type name such as \"Chroma Fan\", or its code)");
    render->add_option("--threads", args->threads,
                       "Threads that render, 1 to " + std::to_string(kMostThreads) +
                           " (default: every hardware thread; 1 renders on one thread alone)")
        ->each([args](const std::string&) { args->threadsSet = true; });
    render->add_option("--lens", args->lens, "Render with this lens: a preset's name (see beamforge lens list), a preset file (.bmf) or "
                       "its JSON form (.json)");
#if defined(_WIN32)
    // These two exist on Windows only. Elsewhere their fields keep the initial values, so the
    // default module is loaded and no dialog is asked for, and the code that reads them needs no
    // platform test.
    render->add_option("--plugin", args->plugin, "The filter module to load (default: PSBeamforge.8bf beside this program)");
    render->add_flag("--dialog", args->dialog,
                     "Show the flare dialog over the image first, as an editor's first run does; "
                     "OK renders with its settings, Cancel writes nothing (exit code 7)");
#endif
    render->add_option("--quality", args->quality,
                       "Quality of a JPEG, WebP, AVIF, HEIF or JPEG XL output, 1 to 100 (default 92)")
        ->each([args](const std::string&) { args->qualitySet = true; });
    render->add_option("--subsampling", args->subsampling,
                       "How a JPEG output samples its colour: 4:4:4 (every pixel), 4:2:2 or 4:2:0 (default: as the "
                       "JPEG it came from; else 4:4:4 at quality 90 and above, 4:2:0 below)");
    render->add_flag("--lossless", args->lossless, "Write WebP, AVIF, HEIF and JPEG XL outputs losslessly");
    // The flag is set for an empty value too, which is how runRender can tell an unset shell
    // variable from a missing option.
    render->add_option("--output-dir", args->outputDir,
                       "Flare every INPUT with the same settings into this folder (made if missing), under the "
                       "input's name, several files at once")
        ->each([args](const std::string&) { args->outputDirSet = true; });
    render->add_option("--max-pixels", args->maxPixels,
                       "Refuse input images of more pixels than this, before any is decoded (default " +
                           std::to_string(kDefaultMaxPicturePixels) + ", 20000 x 12500; at most 32767 x 32767)");
    render->add_option("--format", args->format,
                       "With --output-dir: write every file as png, jpg, tif, bmp, webp, avif, heic or jxl (default: "
                       "the input's type); with OUTPUT -: the type written to standard output");
    render->add_flag("--recursive", args->recursive,
                     "With --output-dir: take the images below folders given as inputs too, into the same tree of "
                     "folders under DIR");
    render->formatter(std::make_shared<RenderHelpFormatter>());
    render->footer(kRenderHelpFooter);
    render->add_option("--save-settings", args->settingsOut,
                       "After the run, write the stored settings (brightness, scale, centre as fractions and in "
                       "pixels, colour) to FILE as JSON");
    // CLI11 runs this once the subcommand has been parsed. A callback returns nothing, so a
    // failure leaves as an exception that carries the exit code out through the parse call;
    // success simply returns.
    render->callback([args]() {
        const int code = runRender(*args);
        if (code != kExitOk) throw CLI::RuntimeError(code);
    });
}
