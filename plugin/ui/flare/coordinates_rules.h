// The "Flare Coordinates" dialog's decisions, free of any window: how the
// typed text is read, how the centre is shown, and which values OK accepts.
// The flare centre is typed in pixels of the full-size filtered area and
// kept in the preview context in down-sampled pixels; the preview's factor
// converts between the two.
#pragma once

#include <cstdint>
#include <string>

#include "pluginapi/filter_record.h"
#include "plugin/render/render_context.h"

// Longest text read from a field.
constexpr int kCoordinateTextMax = 63;

// A decimal number with at most two decimals kept (the rest ignored, not
// rounded): the integer the text starts with (after blanks and a sign; 0
// when there is none) plus the first two characters after the first point
// read as hundredths, with the number's sign. "12.345" is 12.34, "5x" 5,
// "-0.5" -0.5, "" 0.
float parseDecimal(const char* text);

struct CoordinateLimits {
    int factor = 1;         // preview down-sampling factor, at least 1
    float largestX = 0.0f;  // filtered area's width and height, full-size pixels
    float largestY = 0.0f;
};

// The factor is the integer part of the host's inputRate (below 1 becomes 1).
CoordinateLimits coordinateLimits(const FilterRecord& record);

// What a field shows for a preview coordinate: factor * value with "%.2f".
std::string shownCoordinate(int factor, float previewValue);

enum class CoordinatesAnswer {
    accepted,  // both values inside the area: the centre moved, the dialog ends
    refusedX,  // X outside 0..width: beep, nothing changed
    refusedY,  // Y outside 0..height: beep, nothing changed
};

// OK: X and Y, each read with parseDecimal and checked against the area.
// Only a pair that is inside as a whole goes into the context, divided by
// the factor; a refused pair changes nothing, so what the preview shows is
// always what OK of the flare dialog stores.
CoordinatesAnswer acceptCoordinates(const char* xText, const char* yText, const CoordinateLimits& limits,
                                    RenderContext& context);
