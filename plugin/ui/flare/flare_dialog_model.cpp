/*
 * Keeps the dialog's edits in a render context of its own, so the parameter block's brightness,
 * scale, centre and colour change only in writeBackFlareSettings. openFlareDialog has to run
 * first, since it gives the context its size and settings; the commands then change single
 * settings, and closeFlareDialog releases the scratch arrays. The working colour is carried beside
 * the context because the context holds only tints.
 */
#include "plugin/ui/flare/flare_dialog_model.h"

#include "plugin/ui/flare/preview_geometry.h"

namespace {

// The three colours are derived from brightness and tint, so a command that changes either has to
// call this or the preview keeps the old colours.
void updateColors(RenderContext& c) {
    c.settings.colorR = flareColor(c.settings.brightness, c.settings.tintR);
    c.settings.colorG = flareColor(c.settings.brightness, c.settings.tintG);
    c.settings.colorB = flareColor(c.settings.brightness, c.settings.tintB);
}

}  // namespace

OSErr openFlareDialog(FlareDialogState& state, FilterRecord& record, FilterParameters& parameters,
                      const uint8_t* table, const Rect& previewFrame) {
    state.context = RenderContext{};
    // Points into the block rather than at a copy, so changes made through it are neither written
    // back by OK nor undone by Cancel.
    state.lens = &parameters.lens;
    state.frame = previewFrame;
    state.workingColor[0] = parameters.flareRed;
    state.workingColor[1] = parameters.flareGreen;
    state.workingColor[2] = parameters.flareBlue;
    state.previewReady = false;
    OSErr result = setUpPreview(record, state.frame, state.factor);
    // Measured from outRect only after setUpPreview has made its request. The call below takes
    // height before width.
    const int16_t height = static_cast<int16_t>(record.outRect.bottom - record.outRect.top);
    const int16_t width = static_cast<int16_t>(record.outRect.right - record.outRect.left);
    const bool haveScratch = initRenderContext(state.context, height, width, table);
    if (!haveScratch) {
        // Replaces the request's own code, so lack of memory is what gets reported when both fail.
        result = memFullErr;
        // Without scratch arrays the context still needs its size, so the
        // commands and OK's centre fractions stay defined.
        state.context.settings.width = state.context.target.tileRight = width;
        state.context.settings.height = state.context.target.tileBottom = height;
        state.context.target.table = table;
    }
    state.context.target.outRowBytes = record.outRowBytes;
    state.context.target.planes = record.planes;
    // Comes after both branches, when the context has its size with or without scratch arrays.
    applyFlareSettings(state.context, parameters);
    state.previewReady = result == noErr && haveScratch && record.inData && record.outData && width > 0 && height > 0;
    return result;
}

float brightnessSliderStart(const FilterParameters& p) { return p.brightness; }
float scaleSliderStart(const FilterParameters& p) { return p.scale; }
uint32_t colorBoxStart(const FilterParameters& p) {
    // Packs red, green and blue from the low byte up. Taking low bytes shows a full component as
    // 255 whether it is held as 65535 or as 255.
    return static_cast<uint32_t>(p.flareRed & 0xFF) | static_cast<uint32_t>(p.flareGreen & 0xFF) << 8 |
           static_cast<uint32_t>(p.flareBlue & 0xFF) << 16;
}

void applyBrightnessCommand(FlareDialogState& state, float percent) {
    state.context.settings.brightness = sliderBrightnessFactor(percent);
    updateColors(state.context);
}

void applyScaleCommand(FlareDialogState& state, float scale) { state.context.settings.scale = scale; }

void applyColorCommand(FlareDialogState& state, uint32_t color, float sliderPercent) {
    uint16_t* w = state.workingColor;
    w[0] = static_cast<uint16_t>(color & 0xFF);
    w[1] = static_cast<uint16_t>(color >> 8 & 0xFF);
    w[2] = static_cast<uint16_t>(color >> 16 & 0xFF);
    // Has to come before flareTints, so that the tints and the colour written back by OK both come
    // from white.
    takeBlackAsWhite(w[0], w[1], w[2]);  // kept as white, while the box shows black
    RenderContext& c = state.context;
    // Brightness is taken from the slider again, so that the new colours use the value it shows.
    c.settings.brightness = sliderBrightnessFactor(sliderPercent);
    const FlareTints tints = flareTints(w[0], w[1], w[2]);
    c.settings.tintR = tints.red;
    c.settings.tintG = tints.green;
    c.settings.tintB = tints.blue;
    updateColors(c);
}

void resetFlareDialog(FlareDialogState& state, const FilterRecord& record) {
    RenderContext& c = state.context;
    resetRenderContext(c);
    // Copied again after the reset, as in opening, so that the target matches the record's output
    // buffer.
    c.target.outRowBytes = record.outRowBytes;
    c.target.planes = record.planes;
    // A tint of 1.0 becomes 65535; the cast drops any fraction.
    state.workingColor[0] = static_cast<uint16_t>(c.settings.tintR * 65535.0);
    state.workingColor[1] = static_cast<uint16_t>(c.settings.tintG * 65535.0);
    state.workingColor[2] = static_cast<uint16_t>(c.settings.tintB * 65535.0);
}

// Brightness goes back from a factor to percent and the centre from preview pixels to a fraction
// of the preview's size, so the block does not depend on the down-sampling.
void writeBackFlareSettings(const FlareDialogState& state, FilterParameters& p) {
    const RenderContext& c = state.context;
    p.brightness = brightnessPercent(c.settings.brightness);
    p.scale = c.settings.scale;
    // An empty preview area has no size to divide by: the centre stays.
    if (c.settings.width > 0) p.centerFracX = centerFraction(c.settings.centerX, c.settings.width);
    if (c.settings.height > 0) p.centerFracY = centerFraction(c.settings.centerY, c.settings.height);
    p.flareRed = state.workingColor[0];
    p.flareGreen = state.workingColor[1];
    p.flareBlue = state.workingColor[2];
}

// The dialog's OK closes before it writes back, so closing must leave the context's settings and
// the working colour intact.
void closeFlareDialog(FlareDialogState& state) {
    releaseRenderContext(state.context);
    state.previewReady = false;
}
