// A render area for renderer tests: a RenderContext of width x height
// pixels with 3 or 4 planes whose current tile lives in a buffer fenced by
// guard bytes (before, after and at the end of every row, and the fourth
// plane of 4-plane pixels), so a test can see any write outside the tile.
// The area's whole picture is kept as RGB bytes; moving the tile stores the
// old tile back into it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "plugin/render/render_context.h"

namespace test_support {

// The screen-blend table, built once for all tests.
const uint8_t* screenTable();

class RenderArea {
public:
    // Every colour byte starts at background; the tile is the whole area.
    RenderArea(int16_t width, int16_t height, int16_t planes, uint8_t background = 0);
    ~RenderArea();
    RenderArea(const RenderArea&) = delete;
    RenderArea& operator=(const RenderArea&) = delete;

    RenderContext& context() { return context_; }
    int16_t width() const { return width_; }
    int16_t height() const { return height_; }

    // Colour bytes of one pixel / a fixed pattern over the whole area.
    void setPixel(int c, int r, uint8_t red, uint8_t green, uint8_t blue);
    void fillPattern();

    // Makes [left, right) x [top, bottom) the current tile (clipped to the area).
    void setTile(int16_t left, int16_t top, int16_t right, int16_t bottom);

    // True while no guard byte and no fourth plane has changed.
    bool guardsIntact() const;

    // The whole area as width * height * 3 bytes, row by row.
    const std::vector<uint8_t>& rgb();
    // One colour byte (channel 0, 1, 2) of pixel (c, r).
    uint8_t at(int c, int r, int channel);

private:
    void storeTile();
    void loadTile();
    uint8_t* hostPixel(int c, int r);

    RenderContext context_{};
    int16_t width_;
    int16_t height_;
    int16_t planes_;
    std::vector<uint8_t> picture_;
    std::vector<uint8_t> buffer_;
    size_t lead_ = 0;  // offset of the tile's first host byte in buffer_
    int32_t rowBytes_ = 0;
};

using DrawFunction = std::function<void(RenderContext&)>;

// Draws over a patterned area in one piece and again cut into tiles of
// tileWidth x tileHeight (each drawn separately); succeeds when no draw
// wrote outside its tile and the two pictures are the same bytes. With
// changed set, also requires that the draw changed at least one byte.
testing::AssertionResult sameWholeAndTiled(int16_t width, int16_t height, int16_t planes,
                                           int16_t tileWidth, int16_t tileHeight,
                                           const DrawFunction& draw, bool changed = true);

}  // namespace test_support
