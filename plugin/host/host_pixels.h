// Renders a lens into a piece of host destination data. The renderers know
// 3- and 4-byte pixels only; narrower data (gray, gray with alpha) goes
// through an RGB staging copy, so no light is ever written outside a pixel.
#pragma once

#include <cstdint>

#include "../model/flare_records.h"
#include "../render/render_context.h"

// Sets the context's destination from the host buffer of the current piece
// (width x height pixels of `planes` bytes) and renders the lens into it.
// False only when the staging copy for narrow data cannot be allocated.
bool renderLensIntoHostData(const Lens& lens, RenderContext& context, void* hostOutData, int32_t hostRowBytes,
                            int16_t planes);
