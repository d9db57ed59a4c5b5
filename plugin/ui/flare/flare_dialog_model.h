// The flare dialog's state and every decision it takes, free of any window:
// opening (the preview request and the dialog's own render context), the
// slider, colour and Reset commands, and OK's write-back into the parameter
// block. The Win32 dialog only translates messages into these calls.
#pragma once

#include <cstdint>

#include "pluginapi/filter_record.h"
#include "plugin/model/filter_parameters.h"
#include "plugin/model/flare_settings.h"
#include "plugin/render/render_context.h"

struct FlareDialogState {
    RenderContext context = {};  // set up for the down-sampled preview area
    uint16_t workingColor[3] = {65535, 65535, 65535};
    Lens* lens = nullptr;  // the parameter block's own lens
    int factor = 1;        // the preview's down-sampling factor
    Rect frame = {};       // the preview frame (the down-sampled area after opening)
    // The preview request succeeded and the context has its scratch
    // arrays: only then may the preview copy, render into and show the
    // host's buffers.
    bool previewReady = false;
};

// Opening, from the preview request on: asks the host for the preview,
// sets up the context for the down-sampled area and applies the block's
// settings (only read: the block's lens is the one the Lens Editor may
// change). Returns the run's result code: the request's code, or -108 when
// the context's scratch memory cannot be had; the dialog works either way
// (without a preview), and OK still writes back sound values.
OSErr openFlareDialog(FlareDialogState& state, FilterRecord& record, FilterParameters& parameters,
                      const uint8_t* table, const Rect& previewFrame);

// What the controls show after opening or Reset.
float brightnessSliderStart(const FilterParameters& parameters);
float scaleSliderStart(const FilterParameters& parameters);
// The colour box's colour: the low bytes of the block's colour, as a
// Windows colour value (red in the low byte).
uint32_t colorBoxStart(const FilterParameters& parameters);

// Slider 400: brightness in percent.
void applyBrightnessCommand(FlareDialogState& state, float percent);
// Slider 401.
void applyScaleCommand(FlareDialogState& state, float scale);
// Colour box 2001: the chosen colour (red in the low byte) and the
// brightness slider's current value. Black renders and is kept as white,
// while the box goes on showing black.
void applyColorCommand(FlareDialogState& state, uint32_t color, float brightnessPercent);

// Reset: white, brightness 1, scale 1, centre at preview pixel (100, 100);
// the lens is not touched. The controls then show these values.
void resetFlareDialog(FlareDialogState& state, const FilterRecord& record);
constexpr float kResetBrightnessPercent = 100.0f;
constexpr float kResetScale = 1.0f;
constexpr uint32_t kResetColor = 0x00FFFFFF;

// OK: brightness, scale, centre fractions and colour into the block.
void writeBackFlareSettings(const FlareDialogState& state, FilterParameters& parameters);

// Closing (OK or Cancel): releases the context's scratch arrays.
void closeFlareDialog(FlareDialogState& state);
