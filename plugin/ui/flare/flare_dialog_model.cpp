#include "flare_dialog_model.h"

#include "preview_geometry.h"

namespace {

void updateColours(RenderContext& c) {
    c.colorR = flareColor(c.brightness, c.tintR);
    c.colorG = flareColor(c.brightness, c.tintG);
    c.colorB = flareColor(c.brightness, c.tintB);
}

}  // namespace

OSErr openFlareDialog(FlareDialogState& state, FilterRecord& record, FilterParameters& parameters,
                      const uint8_t* table, const Rect& previewFrame) {
    state.context = RenderContext{};
    state.lens = &parameters.lens;
    state.frame = previewFrame;
    state.workingColor[0] = parameters.flareRed;
    state.workingColor[1] = parameters.flareGreen;
    state.workingColor[2] = parameters.flareBlue;
    state.previewReady = false;
    OSErr result = setUpPreview(record, state.frame, state.factor);
    const int16_t height = static_cast<int16_t>(record.outRect.bottom - record.outRect.top);
    const int16_t width = static_cast<int16_t>(record.outRect.right - record.outRect.left);
    const bool haveScratch = initRenderContext(state.context, height, width, table);
    if (!haveScratch) {
        result = memFullErr;
        // Without scratch arrays the context still needs its size, so the
        // commands and OK's centre fractions stay defined.
        state.context.width = state.context.tileRight = width;
        state.context.height = state.context.tileBottom = height;
        state.context.table = table;
    }
    state.context.outRowBytes = record.outRowBytes;
    state.context.planes = record.planes;
    applyFlareSettings(state.context, parameters);
    state.previewReady = result == noErr && haveScratch && record.inData && record.outData && width > 0 && height > 0;
    return result;
}

float brightnessSliderStart(const FilterParameters& p) { return p.brightness; }
float scaleSliderStart(const FilterParameters& p) { return p.scale; }
uint32_t colorBoxStart(const FilterParameters& p) {
    return static_cast<uint32_t>(p.flareRed & 0xFF) | static_cast<uint32_t>(p.flareGreen & 0xFF) << 8 |
           static_cast<uint32_t>(p.flareBlue & 0xFF) << 16;
}

void applyBrightnessCommand(FlareDialogState& state, float percent) {
    state.context.brightness = sliderBrightnessFactor(percent);
    updateColours(state.context);
}

void applyScaleCommand(FlareDialogState& state, float scale) { state.context.scale = scale; }

void applyColorCommand(FlareDialogState& state, uint32_t color, float sliderPercent) {
    uint16_t* w = state.workingColor;
    w[0] = static_cast<uint16_t>(color & 0xFF);
    w[1] = static_cast<uint16_t>(color >> 8 & 0xFF);
    w[2] = static_cast<uint16_t>(color >> 16 & 0xFF);
    takeBlackAsWhite(w[0], w[1], w[2]);  // kept as white, while the box shows black
    RenderContext& c = state.context;
    c.brightness = sliderBrightnessFactor(sliderPercent);
    const FlareTints tints = flareTints(w[0], w[1], w[2]);
    c.tintR = tints.red;
    c.tintG = tints.green;
    c.tintB = tints.blue;
    updateColours(c);
}

void resetFlareDialog(FlareDialogState& state, const FilterRecord& record) {
    RenderContext& c = state.context;
    resetRenderContext(c);
    c.outRowBytes = record.outRowBytes;
    c.planes = record.planes;
    state.workingColor[0] = static_cast<uint16_t>(c.tintR * 65535.0);
    state.workingColor[1] = static_cast<uint16_t>(c.tintG * 65535.0);
    state.workingColor[2] = static_cast<uint16_t>(c.tintB * 65535.0);
}

void writeBackFlareSettings(const FlareDialogState& state, FilterParameters& p) {
    const RenderContext& c = state.context;
    p.brightness = brightnessPercent(c.brightness);
    p.scale = c.scale;
    // An empty preview area has no size to divide by: the centre stays.
    if (c.width > 0) p.centerFracX = centerFraction(c.centerX, c.width);
    if (c.height > 0) p.centerFracY = centerFraction(c.centerY, c.height);
    p.flareRed = state.workingColor[0];
    p.flareGreen = state.workingColor[1];
    p.flareBlue = state.workingColor[2];
}

void closeFlareDialog(FlareDialogState& state) {
    releaseRenderContext(state.context);
    state.previewReady = false;
}
