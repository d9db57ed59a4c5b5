#include "flare_dialog_model.h"

#include <algorithm>

#include "preview_geometry.h"

namespace {

void updateColours(RenderContext& c) {
    c.colorR = static_cast<float>(static_cast<double>(c.tintR) * c.brightness);
    c.colorG = static_cast<float>(static_cast<double>(c.tintG) * c.brightness);
    c.colorB = static_cast<float>(static_cast<double>(c.tintB) * c.brightness);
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
    state.context.brightness = static_cast<float>(static_cast<double>(percent) * 0.01);
    updateColours(state.context);
}

void applyScaleCommand(FlareDialogState& state, float scale) { state.context.scale = scale; }

void applyColorCommand(FlareDialogState& state, uint32_t color, float brightnessPercent) {
    uint16_t* w = state.workingColor;
    w[0] = static_cast<uint16_t>(color & 0xFF);
    w[1] = static_cast<uint16_t>(color >> 8 & 0xFF);
    w[2] = static_cast<uint16_t>(color >> 16 & 0xFF);
    uint16_t m = std::max({w[0], w[1], w[2]});
    if (m == 0) {
        w[0] = w[1] = w[2] = 65535;
        m = 65535;
    }
    RenderContext& c = state.context;
    c.brightness = static_cast<float>(static_cast<double>(brightnessPercent) * 0.01);
    c.tintR = static_cast<float>(static_cast<double>(w[0]) / m);
    c.tintG = static_cast<float>(static_cast<double>(w[1]) / m);
    c.tintB = static_cast<float>(static_cast<double>(w[2]) / m);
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
    p.brightness = static_cast<float>(static_cast<double>(c.brightness) * 100.0);
    p.scale = c.scale;
    // An empty preview area has no size to divide by: the centre stays.
    if (c.width > 0) p.centerFracX = static_cast<float>(static_cast<double>(c.centerX) / c.width);
    if (c.height > 0) p.centerFracY = static_cast<float>(static_cast<double>(c.centerY) / c.height);
    p.flareRed = state.workingColor[0];
    p.flareGreen = state.workingColor[1];
    p.flareBlue = state.workingColor[2];
}

void closeFlareDialog(FlareDialogState& state) {
    releaseRenderContext(state.context);
    state.previewReady = false;
}
