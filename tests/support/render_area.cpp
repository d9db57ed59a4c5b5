/*
 * Keeps a whole RGB picture and lends one tile of it at a time to a renderer, in a buffer laid out
 * like a host's and fenced with known bytes. Drawing changes only the tile buffer; storeTile
 * copies its colours back into the picture, and loadTile builds a fresh buffer from the picture.
 * Whatever edits the picture or moves the tile therefore stores first and loads afterwards. Since
 * loading also renews the guards, they must be checked before the next load. The
 * whole-against-tiled comparison at the end is built on these steps.
 */
#include "tests/support/render_area.h"

#include <algorithm>
#include <cstring>

namespace test_support {

namespace {

constexpr uint8_t kGuard = 0x5a;
constexpr uint8_t kFourthPlane = 0xc3;
// Makes the row stride differ from the tile's width in bytes, so a renderer that ignores
// outRowBytes goes wrong visibly: 20 pixels of 3 planes take 67 bytes a row, not 60.
constexpr int32_t kRowGuard = 7;     // guard bytes after each tile row
constexpr size_t kEdgeGuard = 256;   // guard bytes before and after the tile

}  // namespace

const uint8_t* screenTable() {
    static const std::vector<uint8_t> table = [] {
        std::vector<uint8_t> t(kScreenTableSize);
        buildScreenTable(t.data());
        return t;
    }();
    return table.data();
}

RenderArea::RenderArea(int16_t width, int16_t height, int16_t planes, uint8_t background)
    : width_(width), height_(height), planes_(planes),
      picture_(static_cast<size_t>(width) * height * 3, background) {
    // Sets the context's tile bounds, which loadTile reads, so it has to come first. Height is
    // passed before width.
    initRenderContext(context_, height, width, screenTable());
    context_.target.planes = planes;
    loadTile();
}

RenderArea::~RenderArea() { releaseRenderContext(context_); }

void RenderArea::setPixel(int c, int r, uint8_t red, uint8_t green, uint8_t blue) {
    // Without this, loadTile would rebuild the buffer from the old picture and lose what was drawn
    // since the last store.
    storeTile();
    uint8_t* p = &picture_[(static_cast<size_t>(r) * width_ + c) * 3];
    p[0] = red;
    p[1] = green;
    p[2] = blue;
    loadTile();
}

void RenderArea::fillPattern() {
    storeTile();
    for (int r = 0; r < height_; ++r) {
        for (int c = 0; c < width_; ++c) {
            uint8_t* p = &picture_[(static_cast<size_t>(r) * width_ + c) * 3];
            // Red stays within 0..127, green within 0..96 and blue is 0 or 40, so added light
            // still has room to change a byte.
            p[0] = static_cast<uint8_t>((c * 7 + r * 3) & 0x7f);
            p[1] = static_cast<uint8_t>((c * 5 + r * 11) % 97);
            p[2] = static_cast<uint8_t>((c + r) & 1 ? 40 : 0);
        }
    }
    loadTile();
}

void RenderArea::setTile(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    // Must run before the bounds change: storeTile uses them to decide where the buffer's pixels
    // belong in the picture.
    storeTile();
    context_.target.tileLeft = std::max<int16_t>(left, 0);
    context_.target.tileTop = std::max<int16_t>(top, 0);
    context_.target.tileRight = std::min(right, width_);
    context_.target.tileBottom = std::min(bottom, height_);
    loadTile();
}

// Valid only for a pixel of the current tile, with lead_ and rowBytes_ already set for it. For a
// 3-plane tile from (1, 1) to (4, 3) a row is 9 + 7 = 16 bytes, so pixel (2, 2) starts at 256 + 16
// + 3 = 275.
uint8_t* RenderArea::hostPixel(int c, int r) {
    return &buffer_[lead_ + static_cast<size_t>(r - context_.target.tileTop) * rowBytes_ +
                    static_cast<size_t>(c - context_.target.tileLeft) * planes_];
}

void RenderArea::loadTile() {
    const int tileWidth = std::max(0, context_.target.tileRight - context_.target.tileLeft);
    const int tileHeight = std::max(0, context_.target.tileBottom - context_.target.tileTop);
    rowBytes_ = tileWidth * planes_ + kRowGuard;
    lead_ = kEdgeGuard;
    // Every byte becomes a guard first, and the loop below then overwrites the pixels. This wipes
    // the traces of earlier stray writes, and it can move the buffer, so outData is set again at
    // the end.
    buffer_.assign(lead_ + static_cast<size_t>(rowBytes_) * tileHeight + kEdgeGuard, kGuard);
    for (int r = context_.target.tileTop; r < context_.target.tileBottom; ++r) {
        for (int c = context_.target.tileLeft; c < context_.target.tileRight; ++c) {
            uint8_t* host = hostPixel(c, r);
            std::memcpy(host, &picture_[(static_cast<size_t>(r) * width_ + c) * 3], 3);
            if (planes_ == 4) host[3] = kFourthPlane;
        }
    }
    // With 4 planes the engine addresses colour at bytes 1..3 of a pixel,
    // so the context points one byte before the host's data.
    context_.target.outData = buffer_.data() + lead_ - (planes_ == 4 ? 1 : 0);
    context_.target.outRowBytes = rowBytes_;
}

void RenderArea::storeTile() {
    if (buffer_.empty()) return;
    for (int r = context_.target.tileTop; r < context_.target.tileBottom; ++r) {
        for (int c = context_.target.tileLeft; c < context_.target.tileRight; ++c) {
            std::memcpy(&picture_[(static_cast<size_t>(r) * width_ + c) * 3], hostPixel(c, r), 3);
        }
    }
}

// Sorts each buffer byte by its position: edge guard, row guard, fourth plane or colour, the last
// being free to change. With 4 planes and a tile 3 pixels wide, a row has 19 bytes: 3, 7 and 11
// are fourth planes and 12 to 18 are guards.
bool RenderArea::guardsIntact() const {
    const int tileWidth = std::max(0, context_.target.tileRight - context_.target.tileLeft);
    for (size_t i = 0; i < buffer_.size(); ++i) {
        const bool inside = i >= lead_ && i < buffer_.size() - kEdgeGuard;
        if (!inside) {
            if (buffer_[i] != kGuard) return false;
            continue;
        }
        const size_t inRow = (i - lead_) % static_cast<size_t>(rowBytes_);
        if (inRow >= static_cast<size_t>(tileWidth) * planes_) {
            if (buffer_[i] != kGuard) return false;
        } else if (planes_ == 4 && inRow % 4 == 3 && buffer_[i] != kFourthPlane) {
            return false;
        }
    }
    return true;
}

const std::vector<uint8_t>& RenderArea::rgb() {
    storeTile();
    return picture_;
}

uint8_t RenderArea::at(int c, int r, int channel) {
    storeTile();
    return picture_[(static_cast<size_t>(r) * width_ + c) * 3 + channel];
}

testing::AssertionResult sameWholeAndTiled(int16_t width, int16_t height, int16_t planes,
                                           int16_t tileWidth, int16_t tileHeight,
                                           const DrawFunction& draw, bool changed) {
    RenderArea whole(width, height, planes);
    whole.fillPattern();
    // A copy, not a reference: rgb() returns the picture itself, which the next call to rgb()
    // updates with the drawing.
    const std::vector<uint8_t> before = whole.rgb();
    draw(whole.context());
    if (!whole.guardsIntact()) return testing::AssertionFailure() << "the whole-area draw wrote outside the area";
    if (changed && whole.rgb() == before) return testing::AssertionFailure() << "the draw changed nothing";

    RenderArea tiled(width, height, planes);
    tiled.fillPattern();
    for (int top = 0; top < height; top += tileHeight) {
        for (int left = 0; left < width; left += tileWidth) {
            // Tiles at the right and bottom may reach past the area and are clipped by setTile. At
            // width 20 and tile width 7, the last tile covers columns 14 to 19.
            tiled.setTile(static_cast<int16_t>(left), static_cast<int16_t>(top),
                          static_cast<int16_t>(left + tileWidth), static_cast<int16_t>(top + tileHeight));
            draw(tiled.context());
            // Has to be asked for each tile, because the next setTile renews the guards.
            if (!tiled.guardsIntact()) {
                return testing::AssertionFailure() << "the draw into tile (" << left << ", " << top
                                                   << ") wrote outside it";
            }
        }
    }
    const std::vector<uint8_t>& a = whole.rgb();
    const std::vector<uint8_t>& b = tiled.rgb();
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            // Three bytes make a pixel: at width 20, byte 64 belongs to pixel 21, which is (1, 1),
            // channel 1.
            const size_t pixel = i / 3;
            return testing::AssertionFailure() << "pixel (" << pixel % width << ", " << pixel / width
                                               << ") channel " << i % 3 << ": whole " << int(a[i])
                                               << ", tiled " << int(b[i]);
        }
    }
    return testing::AssertionSuccess();
}

}  // namespace test_support
