#include "flare_op_render.h"

#include <gegl-parallel.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "../cli/flare_options.h"
#include "../cli/lens_io.h"
#include "../cli/picture.h"
#include "../plugin/model/filter_parameters.h"
#include "../pluginhost/plugin_host.h"

extern "C" void ENTRYPOINT(int16_t selector, void* record, intptr_t* data, int16_t* result);
extern "C" void BeamforgeSetRenderThreads(int32_t count);

namespace {

// The filter keeps the run it is in (its record, its result) in module
// globals, as every filter module does: one run at a time.
std::mutex gRunLock;

struct Failure {
    std::string what;
};

void say(char* problem, size_t size, const std::string& text) {
    if (problem && size > 0) std::snprintf(problem, size, "%s", text.c_str());
}

bool isEightBitWithGamma(const Babl* format) {
    if (!format || babl_format_get_type(format, 0) != babl_type("u8")) return false;
    return (babl_get_model_flags(babl_format_get_model(format)) & BABL_MODEL_FLAG_LINEAR) == 0;
}

bool hasAlpha(const Babl* format) { return format && babl_format_has_alpha(format); }

// Up to 16 bits a sample: worked on at 16 bits; anything wider in float.
bool fitsSixteenBits(const Babl* format) {
    if (!format) return true;
    const Babl* type = babl_format_get_type(format, 0);
    return type == babl_type("u8") || type == babl_type("u16");
}

// The settings stored into the parameter block as the flare dialog stores
// them (the command's own rules), the centre as the fractions given.
void storeSettings(const BeamforgeFlareSettings& settings, const Lens* lens, int width, int height,
                   FilterParameters& parameters) {
    FlareOptions options;
    options.brightness = settings.brightness;
    options.scale = settings.scale;
    options.color = std::array<uint8_t, 3>{settings.red, settings.green, settings.blue};
    applyFlareOptions(options, width, height, parameters);
    parameters.centerFracX = static_cast<float>(settings.center_x);
    parameters.centerFracY = static_cast<float>(settings.center_y);
    if (lens) parameters.lens = *lens;
    parameters.showDialog = 0;
}

// One run of the filter over `image`, as a host repeats the last filter:
// Parameters, the settings stored, then Start without the dialog.
void runFilter(const BeamforgeFlareSettings& settings, const Lens* lens, HostImage& image,
               BeamforgeFlareProgress progress, void* user) {
    std::lock_guard<std::mutex> hold(gRunLock);
    BeamforgeSetRenderThreads(settings.threads > 0 ? settings.threads : 0);
    PluginHost host(&ENTRYPOINT);
    const int width = image.width, height = image.height;
    host.setImage(std::move(image));
    int16_t code = host.call(filterSelectorParameters);
    if (code == 0) {
        storeSettings(settings, lens, width, height, *static_cast<FilterParameters*>(host.parameters()));
        if (progress) host.onProgress = [&](int32_t done, int32_t total) { progress(user, double(done) / total); };
        code = host.runFilter(false);
    }
    image = host.takeImage();
    if (code == memFullErr) throw std::bad_alloc();
    if (code != 0) throw Failure{"the filter run failed with result " + std::to_string(code)};
    if (progress) progress(user, 1.0);
}

// Screen-blends 8-bit light (3 planes, as rendered onto black) onto float
// samples with a gamma transfer: d + v (1 - d), the 8-bit blend's formula;
// light never darkens, so samples at or above 1 stay as they are.
void screenBlendLightFloat(const uint8_t* light, float* samples, size_t pixels, int channels) {
    for (size_t i = 0; i < pixels; ++i, samples += channels, light += 3) {
        for (int c = 0; c < 3; ++c) {
            if (light[c] == 0 || !(samples[c] < 1.0f)) continue;
            const float v = light[c] / 255.0f;
            samples[c] = samples[c] + v * (1.0f - samples[c]);
        }
    }
}

// Whole-image copies between a GEGL buffer and our rows, in horizontal
// strips on GEGL's threads: a copy is memory-bound, and one thread alone
// would take a good part of the flare's own time on a large picture.
struct LinearCopy {
    GeglBuffer* buffer;
    const GeglRectangle* area;
    const Babl* format;
    uint8_t* rows;
    size_t rowBytes;
    bool toBuffer;
};

void copyStrip(const GeglRectangle* strip, gpointer data) {
    const LinearCopy& c = *static_cast<const LinearCopy*>(data);
    uint8_t* first = c.rows + static_cast<size_t>(strip->y - c.area->y) * c.rowBytes +
                     static_cast<size_t>(strip->x - c.area->x) * (c.rowBytes / c.area->width);
    if (c.toBuffer) {
        gegl_buffer_set(c.buffer, strip, 0, c.format, first, static_cast<gint>(c.rowBytes));
    } else {
        gegl_buffer_get(c.buffer, strip, 1.0, c.format, first, static_cast<gint>(c.rowBytes), GEGL_ABYSS_NONE);
    }
}

void copyArea(GeglBuffer* buffer, const GeglRectangle& area, const Babl* format, void* rows, bool toBuffer) {
    const size_t rowBytes = static_cast<size_t>(area.width) * babl_format_get_bytes_per_pixel(format);
    LinearCopy copy{buffer, &area, format, static_cast<uint8_t*>(rows), rowBytes, toBuffer};
    gegl_parallel_distribute_area(&area, 65536.0, GEGL_SPLIT_STRATEGY_HORIZONTAL, copyStrip, &copy);
}

void render(const BeamforgeFlareSettings& settings, GeglBuffer* input, GeglBuffer* output, const GeglRectangle& area,
            const Babl* format, BeamforgeFlareProgress progress, void* user) {
    if (area.width <= 0 || area.height <= 0) return;
    if (area.width > kMaxPictureSide || area.height > kMaxPictureSide)
        throw Failure{"the image is " + std::to_string(area.width) + " x " + std::to_string(area.height) +
                      " pixels; the flare renders images of up to " + std::to_string(kMaxPictureSide) +
                      " pixels a side"};
    std::unique_ptr<Lens> lens;
    if (settings.lens_file && *settings.lens_file) {
        lens.reset(new Lens);
        std::string error;
        if (!loadLensForCommandLine(settings.lens_file, *lens, error)) throw Failure{error};
    }
    const size_t pixels = static_cast<size_t>(area.width) * static_cast<size_t>(area.height);
    const int channels = babl_format_get_n_components(format);
    HostImage image;
    image.width = area.width;
    image.height = area.height;
    if (isEightBitWithGamma(format)) {
        // The filter's own case: rendered straight into the picture's bytes.
        image.planes = static_cast<int16_t>(channels);
        image.pixels.resize(pixels * channels);
        copyArea(input, area, format, image.pixels.data(), false);
        runFilter(settings, lens.get(), image, progress, user);
        copyArea(output, area, format, image.pixels.data(), true);
        return;
    }
    // Deeper pictures: the light is rendered onto black at 8 bits and
    // screen-blended onto the samples in their own precision, so where no
    // light falls every sample keeps all its bits.
    image.planes = 3;
    image.pixels.assign(pixels * 3, 0);
    runFilter(settings, lens.get(), image, progress, user);
    if (fitsSixteenBits(format)) {
        std::vector<uint16_t> samples(pixels * channels);
        copyArea(input, area, format, samples.data(), false);
        screenBlendLight16(image.pixels.data(), samples.data(), pixels, channels);
        copyArea(output, area, format, samples.data(), true);
    } else {
        std::vector<float> samples(pixels * channels);
        copyArea(input, area, format, samples.data(), false);
        screenBlendLightFloat(image.pixels.data(), samples.data(), pixels, channels);
        copyArea(output, area, format, samples.data(), true);
    }
}

}  // namespace

extern "C" const char* beamforge_flare_work_format(const Babl* source) {
    const bool alpha = hasAlpha(source);
    if (isEightBitWithGamma(source)) return alpha ? "R'G'B'A u8" : "R'G'B' u8";
    if (fitsSixteenBits(source)) return alpha ? "R'G'B'A u16" : "R'G'B' u16";
    return alpha ? "R'G'B'A float" : "R'G'B' float";
}

extern "C" gboolean beamforge_flare_render(const BeamforgeFlareSettings* settings, GeglBuffer* input,
                                           GeglBuffer* output, const GeglRectangle* area, const Babl* format,
                                           BeamforgeFlareProgress progress, void* user, char* problem,
                                           size_t problemSize) {
    // No exception may cross into GEGL's C frames.
    try {
        render(*settings, input, output, *area, format, progress, user);
        return TRUE;
    } catch (const Failure& failure) {
        say(problem, problemSize, failure.what);
    } catch (const std::bad_alloc&) {
        say(problem, problemSize, "not enough memory to flare a " + std::to_string(area->width) + " x " +
                                      std::to_string(area->height) + " image; close other programs or use a smaller image");
    } catch (const std::exception& e) {
        say(problem, problemSize, std::string("the flare failed unexpectedly: ") + e.what());
    }
    return FALSE;
}
