/*
 * Renders a lens without a host into tightly packed RGB bytes, then either compares them with a
 * stored PNG or overwrites that PNG. A single element is wrapped in a zeroed lens of count 1 and
 * goes through the same render as a whole lens. The context is initialised first, then given its
 * flare settings and its target, and is released once the lens is drawn. The comparison reports
 * through its result and the message, and leaves the test assertion to the caller.
 */
#include "tests/support/golden.h"

#include <cstdlib>
#include <cstring>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "plugin/model/element_defaults.h"
#include "plugin/model/filter_parameters.h"
#include "plugin/render/render_context.h"

RgbImage renderLensImage(const Lens& lens, int width, int height, float centerFracX, float centerFracY) {
    RgbImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * height * 3, 0);
    std::vector<uint8_t> table(kScreenTableSize);
    buildScreenTable(table.data());
    RenderContext context = {};
    // Height comes before width here, the reverse of this function's own parameters. On failure
    // the caller gets a black image of the full size.
    if (!initRenderContext(context, static_cast<int16_t>(height), static_cast<int16_t>(width), table.data()))
        return image;
    FilterParameters parameters;
    std::memset(&parameters, 0, sizeof parameters);
    setDefaultParameters(parameters);
    parameters.centerFracX = centerFracX;
    parameters.centerFracY = centerFracY;
    applyFlareSettings(context, parameters);
    context.target.outData = image.pixels.data();
    context.target.outRowBytes = width * 3;
    context.target.planes = 3;
    renderLens(lens, context);
    releaseRenderContext(context);
    return image;
}

RgbImage renderElementImage(int16_t type, int width, int height, float centerFracX, float centerFracY) {
    Lens lens;
    std::memset(&lens, 0, sizeof lens);
    lens.count = 1;
    setDefaultElement(type, lens.elements[0]);
    return renderLensImage(lens, width, height, centerFracX, centerFracY);
}

bool matchesGolden(const std::string& name, const RgbImage& image, std::string& message) {
    const std::string path = std::string(BEAMFORGE_GOLDEN_DIR) + "/" + name + ".png";
    const char* update = std::getenv("BEAMFORGE_UPDATE_GOLDEN");
    if (update && std::strcmp(update, "1") == 0) {
        if (!stbi_write_png(path.c_str(), image.width, image.height, 3, image.pixels.data(), image.width * 3)) {
            message = "cannot write " + path;
            return false;
        }
        return true;
    }
    int w = 0, h = 0, channels = 0;
    // The last argument forces 3 channels, so the loaded data has the layout of image.pixels
    // whatever the file stores.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 3);
    if (!data) {
        message = "no reference image " + path + " (render it with BEAMFORGE_UPDATE_GOLDEN=1 and look at it)";
        return false;
    }
    // The sizes are compared first: memcmp reads image.pixels.size() bytes, which a smaller
    // reference would not have.
    bool same = w == image.width && h == image.height &&
                std::memcmp(data, image.pixels.data(), image.pixels.size()) == 0;
    if (!same) {
        size_t differing = 0, first = 0;
        if (w == image.width && h == image.height) {
            for (size_t i = 0; i < image.pixels.size(); ++i) {
                // The counter rises only on a differing byte, so `first` keeps the earliest index.
                // At width 100, byte 3605 is pixel 1201, reported as (1, 12).
                if (data[i] != image.pixels[i] && differing++ == 0) first = i;
            }
            message = name + ": " + std::to_string(differing) + " bytes differ from " + path + ", first at pixel (" +
                      std::to_string(first / 3 % w) + ", " + std::to_string(first / 3 / w) + ")";
        } else {
            message = name + ": size " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                      " differs from the reference's " + std::to_string(w) + " x " + std::to_string(h);
        }
    }
    stbi_image_free(data);
    return same;
}
