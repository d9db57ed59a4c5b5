// Renders a lens into a piece of host destination data. The renderers know
// 3- and 4-byte pixels only; narrower data (gray, gray with alpha) goes
// through an RGB staging copy, so no light is ever written outside a pixel.
#pragma once

#include <cstdint>
#include <functional>

#include "plugin/model/flare_records.h"
#include "plugin/render/render_context.h"

// True when pieces of this many planes are drawn through a staging copy.
inline bool needsStaging(int16_t planes) { return planes > 0 && planes < 3; }

enum class DrawOutcome { drawn, stopped, outOfMemory };

// Sets the context's destination from the host buffer of the current piece
// (its tile's pixels, `planes` bytes each) and calls draw(context), which
// renders into the context's tile and returns false when it stopped early.
// outOfMemory only when the staging copy for narrow data cannot be had.
DrawOutcome drawIntoHostData(RenderContext& context, void* hostOutData, int32_t hostRowBytes, int16_t planes,
                             const std::function<bool(RenderContext&)>& draw);

// drawIntoHostData with the whole lens drawn at once (on the previews'
// workers while there are any). False only when the staging copy cannot
// be allocated.
bool renderLensIntoHostData(const Lens& lens, RenderContext& context, void* hostOutData, int32_t hostRowBytes,
                            int16_t planes);
