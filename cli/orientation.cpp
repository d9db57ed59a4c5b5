#include "cli/orientation.h"

#include <utility>

namespace {

// For each pixel (x, y) of the upright picture, the stored pixel it comes
// from: stored x = ax * x + bx * y + cx, stored y = ay * x + by * y + cy.
struct SourceMap {
    int ax, bx, cx, ay, by, cy;
};

SourceMap sourceMapFor(int orientation, int w, int h) {
    switch (orientation) {
    case 2: return {-1, 0, w - 1, 0, 1, 0};           // mirrored left to right
    case 3: return {-1, 0, w - 1, 0, -1, h - 1};      // turned half round
    case 4: return {1, 0, 0, 0, -1, h - 1};           // mirrored top to bottom
    case 5: return {0, 1, 0, 1, 0, 0};                // mirrored along the diagonal
    case 6: return {0, 1, 0, -1, 0, h - 1};           // to be turned clockwise
    case 7: return {0, -1, w - 1, -1, 0, h - 1};      // mirrored along the other diagonal
    case 8: return {0, -1, w - 1, 1, 0, 0};           // to be turned anticlockwise
    default: return {1, 0, 0, 0, 1, 0};
    }
}

template <typename Sample>
void remap(std::vector<Sample>& samples, int w, int h, int channels, const SourceMap& m, bool swapsSides) {
    const int outW = swapsSides ? h : w, outH = swapsSides ? w : h;
    std::vector<Sample> out(samples.size());
    Sample* d = out.data();
    for (int y = 0; y < outH; ++y) {
        for (int x = 0; x < outW; ++x) {
            const int sx = m.ax * x + m.bx * y + m.cx, sy = m.ay * x + m.by * y + m.cy;
            const Sample* s = samples.data() + (static_cast<size_t>(sy) * w + sx) * channels;
            for (int c = 0; c < channels; ++c) *d++ = s[c];
        }
    }
    samples = std::move(out);
}

}  // namespace

void turnUpright(Picture& picture, int orientation) {
    if (orientation < 2 || orientation > 8) return;
    const bool swapsSides = orientation >= 5;
    const SourceMap map = sourceMapFor(orientation, picture.width, picture.height);
    if (picture.bits == 16) remap(picture.samples16, picture.width, picture.height, picture.channels, map, swapsSides);
    else remap(picture.samples8, picture.width, picture.height, picture.channels, map, swapsSides);
    if (swapsSides) std::swap(picture.width, picture.height);
}
