/*
 * Prepares a render context, gives it the user's look and frees its memory. A run starts with
 * initRenderContext, which resets the settings, allocates the arrays and stores the area's size.
 * applyFlareSettings must come after it, because it turns the centre fractions into pixels with
 * that size and would otherwise lose its values to the reset. Neither sets outData or outRowBytes.
 */
#include "plugin/render/render_context.h"

#include <cstdlib>

#include "plugin/model/filter_parameters.h"
#include "plugin/model/flare_settings.h"

void resetRenderContext(RenderContext& c) {
    c.settings.colorR = c.settings.colorG = c.settings.colorB = 1.0f;
    c.settings.brightness = 1.0f;
    c.settings.tintR = c.settings.tintG = c.settings.tintB = 1.0f;
    c.settings.scale = 1.0f;
    c.settings.centerX = 100.0f;
    c.settings.centerY = 100.0f;
    c.target.planes = 4;
}

bool initRenderContext(RenderContext& c, int16_t height, int16_t width, const uint8_t* table) {
    resetRenderContext(c);
    // The length is 60 * width * scale with the scale just reset to 1, so
    // the arrays do not depend on the user's scale.
    const int32_t n = static_cast<int32_t>(60.0 * width * c.settings.scale);
    // One block holds all four arrays, so profileR is the only pointer to free. A width of 0 or
    // less allocates nothing and takes the failure path.
    uint8_t* block = n > 0 ? static_cast<uint8_t*>(std::malloc(static_cast<size_t>(n) * 4)) : nullptr;
    if (!block) {
        c.scratch.profileR = c.scratch.profileG = c.scratch.profileB = c.scratch.profileTemp = nullptr;
        return false;
    }
    c.scratch.profileR = block;
    c.scratch.profileG = block + n;
    c.scratch.profileB = block + 2 * n;
    c.scratch.profileTemp = block + 3 * n;
    // Width 100 gives n = 6000 and 5990 usable entries, so the last 10 bytes of each array stay
    // outside the limit.
    c.scratch.scratchLength = n - 10;
    c.settings.width = c.target.tileRight = width;
    c.settings.height = c.target.tileBottom = height;
    c.target.tileTop = c.target.tileLeft = 0;
    c.target.bandOffset = 0;
    c.settings.phase = 0.0f;
    c.target.table = table;
    c.memos = RenderMemos{};  // new arrays: nothing remembered yet
    return true;
}

void releaseRenderContext(RenderContext& c) {
    // free ignores null, so nulling the pointers makes a repeated call harmless.
    std::free(c.scratch.profileR);
    c.scratch.profileR = c.scratch.profileG = c.scratch.profileB = c.scratch.profileTemp = nullptr;
}

void applyFlareSettings(RenderContext& c, const FilterParameters& p) {
    c.settings.brightness = brightnessFactor(p.brightness);
    const FlareTints tints = flareTints(p.flareRed, p.flareGreen, p.flareBlue);
    c.settings.tintR = tints.red;
    c.settings.tintG = tints.green;
    c.settings.tintB = tints.blue;
    // Reads the brightness and tints stored just above, so those must be assigned first.
    c.settings.colorR = flareColor(c.settings.brightness, c.settings.tintR);
    c.settings.colorG = flareColor(c.settings.brightness, c.settings.tintG);
    c.settings.colorB = flareColor(c.settings.brightness, c.settings.tintB);
    c.settings.centerX = centerPixels(c.settings.width, p.centerFracX);
    c.settings.centerY = centerPixels(c.settings.height, p.centerFracY);
    c.settings.scale = p.scale;
}
