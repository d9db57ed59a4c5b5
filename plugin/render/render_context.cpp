#include "render_context.h"

#include <cstdlib>

#include "../model/filter_parameters.h"
#include "../model/flare_settings.h"

void resetRenderContext(RenderContext& c) {
    c.colorR = c.colorG = c.colorB = 1.0f;
    c.brightness = 1.0f;
    c.tintR = c.tintG = c.tintB = 1.0f;
    c.scale = 1.0f;
    c.centerX = 100.0f;
    c.centerY = 100.0f;
    c.planes = 4;
}

bool initRenderContext(RenderContext& c, int16_t height, int16_t width, const uint8_t* table) {
    resetRenderContext(c);
    // The length is 60 * width * scale with the scale just reset to 1, so
    // the arrays do not depend on the user's scale.
    const int32_t n = static_cast<int32_t>(60.0 * width * c.scale);
    uint8_t* block = n > 0 ? static_cast<uint8_t*>(std::malloc(static_cast<size_t>(n) * 4)) : nullptr;
    if (!block) {
        c.profileR = c.profileG = c.profileB = c.profileTemp = nullptr;
        return false;
    }
    c.profileR = block;
    c.profileG = block + n;
    c.profileB = block + 2 * n;
    c.profileTemp = block + 3 * n;
    c.scratchLength = n - 10;
    c.width = c.tileRight = width;
    c.height = c.tileBottom = height;
    c.tileTop = c.tileLeft = 0;
    c.bandOffset = 0;
    c.phase = 0.0f;
    c.table = table;
    c.profileCache = nullptr;  // new arrays: nothing remembered yet
    c.strokeMemo = nullptr;
    c.strokeLog = nullptr;
    return true;
}

void releaseRenderContext(RenderContext& c) {
    std::free(c.profileR);
    c.profileR = c.profileG = c.profileB = c.profileTemp = nullptr;
}

void applyFlareSettings(RenderContext& c, const FilterParameters& p) {
    c.brightness = brightnessFactor(p.brightness);
    const FlareTints tints = flareTints(p.flareRed, p.flareGreen, p.flareBlue);
    c.tintR = tints.red;
    c.tintG = tints.green;
    c.tintB = tints.blue;
    c.colorR = flareColor(c.brightness, c.tintR);
    c.colorG = flareColor(c.brightness, c.tintG);
    c.colorB = flareColor(c.brightness, c.tintB);
    c.centerX = centerPixels(c.width, p.centerFracX);
    c.centerY = centerPixels(c.height, p.centerFracY);
    c.scale = p.scale;
}
