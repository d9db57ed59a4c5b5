#include "plugin/host/host_pixels.h"

#include <cstdlib>

#include "plugin/host/preview_workers.h"

namespace {

// Gray (and gray with alpha) images: the light is rendered into an RGB copy
// of the gray plane and its luma written back; other planes stay as they
// are. Where no light falls, r = g = b and the luma is the gray value again.
DrawOutcome drawThroughStaging(RenderContext& context, uint8_t* host, int32_t hostRowBytes, int16_t planes,
                               const std::function<bool(RenderContext&)>& draw) {
    const int width = context.target.tileRight - context.target.tileLeft;
    const int height = context.target.tileBottom - context.target.tileTop;
    uint8_t* rgb = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(width) * height * 3));
    if (!rgb) return DrawOutcome::outOfMemory;
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const uint8_t gray = host[r * hostRowBytes + c * planes];
            uint8_t* px = rgb + (static_cast<size_t>(r) * width + c) * 3;
            px[0] = px[1] = px[2] = gray;
        }
    }
    context.target.outData = rgb;
    context.target.outRowBytes = width * 3;
    context.target.planes = 3;
    const bool drawn = draw(context);
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const uint8_t* px = rgb + (static_cast<size_t>(r) * width + c) * 3;
            const int luma = (px[0] * 299 + px[1] * 587 + px[2] * 114 + 500) / 1000;
            host[r * hostRowBytes + c * planes] = static_cast<uint8_t>(luma);
        }
    }
    std::free(rgb);
    return drawn ? DrawOutcome::drawn : DrawOutcome::stopped;
}

}  // namespace

DrawOutcome drawIntoHostData(RenderContext& context, void* hostOutData, int32_t hostRowBytes, int16_t planes,
                             const std::function<bool(RenderContext&)>& draw) {
    uint8_t* host = static_cast<uint8_t*>(hostOutData);
    if (planes <= 0 || !host) return DrawOutcome::drawn;  // nothing a renderer could write to
    if (needsStaging(planes)) return drawThroughStaging(context, host, hostRowBytes, planes, draw);
    // Renderers address 4-byte pixels at bytes 1..3; one byte early puts the
    // light into the host's colour bytes 0..2 and keeps the fourth plane.
    context.target.outData = planes == 4 ? host - 1 : host;
    context.target.outRowBytes = hostRowBytes;
    context.target.planes = planes;
    return draw(context) ? DrawOutcome::drawn : DrawOutcome::stopped;
}

bool renderLensIntoHostData(const Lens& lens, RenderContext& context, void* hostOutData, int32_t hostRowBytes,
                            int16_t planes) {
    const auto all = [&lens](RenderContext& c) {
        renderLensOnWorkers(lens, c);
        return true;
    };
    return drawIntoHostData(context, hostOutData, hostRowBytes, planes, all) != DrawOutcome::outOfMemory;
}
