// Small helpers shared by the renderer tests: a default element of a type,
// one renderer drawn onto a black area, and questions about the result.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "plugin/model/element_defaults.h"
#include "plugin/render/render_context.h"
#include "tests/support/render_area.h"

namespace test_support {

using Renderer = void (*)(const FlareElement&, RenderContext&);

inline FlareElement defaultElement(int16_t type) {
    FlareElement e;
    std::memset(&e, 0, sizeof e);
    setDefaultElement(type, e);
    return e;
}

// Draws with `renderer` onto a black width x height area (3 planes) with
// the flare centre at (x, y); `adjust` may change the context first.
inline std::vector<uint8_t> renderOnBlack(Renderer renderer, const FlareElement& e, int16_t width, int16_t height,
                                          float x, float y,
                                          const std::function<void(RenderContext&)>& adjust = nullptr) {
    RenderArea area(width, height, 3);
    area.context().settings.centerX = x;
    area.context().settings.centerY = y;
    if (adjust) adjust(area.context());
    renderer(e, area.context());
    return area.rgb();
}

inline bool anyLight(const std::vector<uint8_t>& rgb) {
    for (uint8_t byte : rgb) {
        if (byte) return true;
    }
    return false;
}

// True when pixel `pixel` (row-major index) got any light.
inline bool lit(const std::vector<uint8_t>& rgb, size_t pixel) {
    return rgb[pixel * 3] || rgb[pixel * 3 + 1] || rgb[pixel * 3 + 2];
}

}  // namespace test_support
