// Where the flare dialog's preview comes from and where it goes, free of
// any window: the down-sampling factor, the preview request, the placement
// of the down-sampled area in the preview window, and how pointer positions
// become flare centres.
#pragma once

#include <cstdint>

#include "pluginapi/filter_record.h"

// A drag cannot push the centre further than this past the top or left edge.
constexpr float kDragLowerLimit = -320.0f;

// The smallest whole factor (at least 1) by which the filtered area F fits
// into the preview frame P less 2 pixels on each side. P becomes F scaled
// down by it.
int previewScaleFactor(const Rect& filter, Rect& frame);

// Asks the host for the down-sampled preview of the filtered area: source
// and destination rectangles scaled by 1 / factor, all planes, the rate,
// edge-replicating padding, and the mask settings when the host has a mask.
// Sets frame and factor as previewScaleFactor does and returns what
// advanceState returned.
OSErr setUpPreview(FilterRecord& record, Rect& frame, int& factor);

// The down-sampled area (outRect, H x W) in a window of cx x cy pixels:
// centred when smaller, cropped around its centre when larger.
struct PreviewPlacement {
    int16_t destinationRow = 0;
    int16_t destinationColumn = 0;
    Rect source = {};  // the part of outRect shown
};
PreviewPlacement placePreview(const Rect& outRect, int cx, int cy);

// A click: the pointer's client position less the destination offsets, in
// preview pixels.
float clickCenter(int pointer, int16_t destinationOffset);
// A drag step: the same as a signed 16-bit value, raised to -320 when lower.
float dragCenter(int pointer, int16_t destinationOffset);
