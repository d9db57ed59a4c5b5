#include "gegl/flare_op_render.h"

#include <gegl-parallel.h>
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "cli/flare_options.h"
#include "cli/lens_io.h"
#include "cli/picture.h"
#include "plugin/model/filter_parameters.h"
#include "pluginhost/plugin_host.h"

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

// One run of the filter over memory of ours, as a host repeats the last
// filter: Parameters, the settings stored, then Start without the dialog.
// The filter reads `source` in place and writes every pixel of
// `destination` (which may be the same memory), so nothing is copied.
void runFilter(const BeamforgeFlareSettings& settings, const Lens* lens, int width, int height, int planes,
               const uint8_t* source, uint8_t* destination, BeamforgeFlareProgress progress, void* user) {
    std::lock_guard<std::mutex> hold(gRunLock);
    BeamforgeSetRenderThreads(settings.threads > 0 ? settings.threads : 0);
    PluginHost host(&ENTRYPOINT);
    host.setImageMemory(width, height, static_cast<int16_t>(planes), source, destination);
    int16_t code = host.call(filterSelectorParameters);
    if (code == 0) {
        storeSettings(settings, lens, width, height, *static_cast<FilterParameters*>(host.parameters()));
        if (progress) host.onProgress = [&](int32_t done, int32_t total) { progress(user, double(done) / total); };
        code = host.runFilter(false);
    }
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

// Image memory straight from the system: its pages come zeroed and are
// first touched by the threads that fill it, not by one thread beforehand,
// and where the system offers huge pages, a 12-megapixel picture takes a
// few dozen page faults rather than nine thousand.
class ImageMemory {
public:
    explicit ImageMemory(size_t bytes) : bytes_(bytes) {
        void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        madvise(memory, bytes, MADV_HUGEPAGE);
#endif
        memory_ = static_cast<uint8_t*>(memory);
    }
    ~ImageMemory() {
        if (memory_) munmap(memory_, bytes_);
    }
    ImageMemory(const ImageMemory&) = delete;
    ImageMemory& operator=(const ImageMemory&) = delete;
    uint8_t* get() const { return memory_; }

    // The memory as a GEGL buffer of `format` over `area`, which from then
    // on owns it.
    GeglBuffer* intoBuffer(const Babl* format, const GeglRectangle& area, size_t rowBytes) {
        std::unique_ptr<ImageMemory> owner(new ImageMemory(memory_, bytes_));
        GeglBuffer* buffer = gegl_buffer_linear_new_from_data(memory_, format, &area, static_cast<gint>(rowBytes),
                                                              &ImageMemory::release, owner.get());
        if (!buffer) throw std::bad_alloc();
        owner.release();
        memory_ = nullptr;
        return buffer;
    }

private:
    ImageMemory(uint8_t* memory, size_t bytes) : bytes_(bytes), memory_(memory) {}
    static void release(gpointer owner) { delete static_cast<ImageMemory*>(owner); }

    size_t bytes_;
    uint8_t* memory_ = nullptr;
};

// Runs strip(rows) for horizontal strips of `area` made of whole rows of
// `tiling`'s tiles, on GEGL's threads. The copies between GEGL and our
// rows are memory-bound, one thread alone would take a good part of the
// flare's own time on a large picture, and strips of whole tile rows keep
// two threads from ever sharing a tile.
template <typename Strip>
void forEachTileRowStrip(GeglBuffer* tiling, const GeglRectangle& area, const Strip& strip) {
    gint tileHeight = 0, shiftY = 0;
    g_object_get(tiling, "tile-height", &tileHeight, "shift-y", &shiftY, nullptr);
    if (tileHeight <= 0) tileHeight = area.height;
    const auto tileRowOf = [&](int y) {
        const int shifted = y + shiftY;
        return shifted >= 0 ? shifted / tileHeight : -((-shifted + tileHeight - 1) / tileHeight);
    };
    const int first = tileRowOf(area.y);
    const int count = tileRowOf(area.y + area.height - 1) - first + 1;
    // A thread is worth about 64 K pixels of copying.
    const double threadCost = 65536.0 / (static_cast<double>(area.width) * tileHeight);
    gegl_parallel_distribute_range(static_cast<gsize>(count), threadCost, [&](gsize offset, gsize size) {
        const int top = std::max(area.y, (first + static_cast<int>(offset)) * tileHeight - shiftY);
        const int bottom = std::min(area.y + area.height, (first + static_cast<int>(offset + size)) * tileHeight - shiftY);
        if (bottom > top) strip(GeglRectangle{area.x, top, area.width, bottom - top});
    });
}

// Reads `area` of `buffer` into rows of `rowBytes`.
void readArea(GeglBuffer* buffer, const GeglRectangle& area, const Babl* format, uint8_t* rows, size_t rowBytes) {
    forEachTileRowStrip(buffer, area, [&](const GeglRectangle& strip) {
        uint8_t* first = rows + static_cast<size_t>(strip.y - area.y) * rowBytes;
        gegl_buffer_get(buffer, &strip, 1.0, format, first, static_cast<gint>(rowBytes), GEGL_ABYSS_NONE);
    });
}

// The 8-bit light screen-blended onto the input's samples, strip by strip
// into the output, each strip's samples read, blended and written by one
// thread: no whole-image copy of the deep samples is kept.
template <typename Sample, typename Blend>
void blendLightInto(GeglBuffer* input, GeglBuffer* output, const GeglRectangle& area, const Babl* format,
                    const uint8_t* light, int channels, const Blend& blend) {
    std::atomic<bool> outOfMemory{false};
    forEachTileRowStrip(output, area, [&](const GeglRectangle& strip) {
        const size_t pixels = static_cast<size_t>(strip.width) * static_cast<size_t>(strip.height);
        std::vector<Sample> samples;
        try {
            samples.resize(pixels * channels);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
            return;
        }
        gegl_buffer_get(input, &strip, 1.0, format, samples.data(), GEGL_AUTO_ROWSTRIDE, GEGL_ABYSS_NONE);
        blend(light + static_cast<size_t>(strip.y - area.y) * area.width * 3, samples.data(), pixels, channels);
        gegl_buffer_set(output, &strip, 0, format, samples.data(), GEGL_AUTO_ROWSTRIDE);
    });
    if (outOfMemory) throw std::bad_alloc();
}

GeglBuffer* render(const BeamforgeFlareSettings& settings, GeglBuffer* input, const GeglRectangle& area,
                   const Babl* format, BeamforgeFlareProgress progress, void* user) {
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
    if (isEightBitWithGamma(format)) {
        // The filter's own case: the input's bytes, and the flare rendered
        // over them in the same memory (the filter reads each pixel only to
        // copy it before it draws), become the output as they lie.
        const size_t rowBytes = static_cast<size_t>(area.width) * channels;
        ImageMemory image(pixels * channels);
        readArea(input, area, format, image.get(), rowBytes);
        runFilter(settings, lens.get(), area.width, area.height, channels, image.get(), image.get(), progress, user);
        return image.intoBuffer(format, area, rowBytes);
    }
    // Deeper pictures: the light is rendered onto black at 8 bits and
    // screen-blended onto the samples in their own precision, so where no
    // light falls every sample keeps all its bits. Fresh memory is black.
    ImageMemory light(pixels * 3);
    runFilter(settings, lens.get(), area.width, area.height, 3, light.get(), light.get(), progress, user);
    GeglBuffer* output = gegl_buffer_new(&area, format);
    try {
        if (fitsSixteenBits(format)) {
            blendLightInto<uint16_t>(input, output, area, format, light.get(), channels,
                                     [](const uint8_t* l, uint16_t* s, size_t n, int c) { screenBlendLight16(l, s, n, c); });
        } else {
            blendLightInto<float>(input, output, area, format, light.get(), channels,
                                  [](const uint8_t* l, float* s, size_t n, int c) { screenBlendLightFloat(l, s, n, c); });
        }
    } catch (...) {
        g_object_unref(output);
        throw;
    }
    return output;
}

}  // namespace

extern "C" const char* beamforge_flare_work_format(const Babl* source) {
    const bool alpha = hasAlpha(source);
    if (isEightBitWithGamma(source)) return alpha ? "R'G'B'A u8" : "R'G'B' u8";
    if (fitsSixteenBits(source)) return alpha ? "R'G'B'A u16" : "R'G'B' u16";
    return alpha ? "R'G'B'A float" : "R'G'B' float";
}

extern "C" GeglBuffer* beamforge_flare_render(const BeamforgeFlareSettings* settings, GeglBuffer* input,
                                              const GeglRectangle* area, const Babl* format,
                                              BeamforgeFlareProgress progress, void* user, char* problem,
                                              size_t problemSize) {
    // No exception may cross into GEGL's C frames.
    try {
        return render(*settings, input, *area, format, progress, user);
    } catch (const Failure& failure) {
        say(problem, problemSize, failure.what);
    } catch (const std::bad_alloc&) {
        say(problem, problemSize, "not enough memory to flare a " + std::to_string(area->width) + " x " +
                                      std::to_string(area->height) + " image; close other programs or use a smaller image");
    } catch (const std::exception& e) {
        say(problem, problemSize, std::string("the flare failed unexpectedly: ") + e.what());
    }
    return nullptr;
}
