// The render engine's contract.
//
// The engine is pure: it reads an element and a RenderContext and adds light
// into the destination bytes of the current tile. It knows nothing of the
// host, of files or of windows, and it cannot fail.
//
// Conventions, for every renderer:
// - Coordinates are floats in pixels of the whole render area (not of the
//   tile); pixel (c, r) is the unit square [c, c+1) x [r, r+1).
// - Rectangles are half-open: a tile covers tileLeft <= c < tileRight and
//   tileTop <= r < tileBottom, and only pixels inside it may be written.
// - Pixel (c, r) has its three colour bytes at
//   outData + (r - tileTop) * outRowBytes + (c - tileLeft) * planes,
//   plus 1 when planes is 4 (outData then sits one byte before the host's
//   pointer, so light lands in host bytes 0..2 and the fourth plane is kept).
// - Light v (0..255) is added to a byte d only through the screen table:
//   d = table[d * 256 + v]. Light never darkens a pixel.
// - Floating point to integer conversions truncate towards zero; values the
//   engine stores as single precision are rounded to float where it says so.
// - Randomness is stateless: noise() of a seed and a loop index.
#pragma once

#include <cstdint>

#include "plugin/model/flare_records.h"

constexpr int kScreenTableSize = 65536;

// What the flare looks like in this run and the area it is drawn into:
// everything a drawing may depend on besides its element. The memos key
// on this record whole (drawing_key.h), so a new setting belongs here and
// is part of every key without further edits. Its bytes are compared, so
// it must have no padding.
struct RenderSettings {
    float colorR;  // tintR * brightness
    float colorG;
    float colorB;
    float brightness;  // global brightness, 1.0 = 100 %
    float tintR;       // global colour divided by its largest component
    float tintG;
    float tintB;
    float centerX;  // flare centre, render-area pixels
    float centerY;
    float scale;  // global size factor
    float phase;  // 0 for the filter run and flare preview, 1 for the editor preview
    int16_t height;  // the render area
    int16_t width;
};
static_assert(sizeof(RenderSettings) == 11 * sizeof(float) + 2 * sizeof(int16_t),
              "the settings have no padding: the memos compare their bytes");

// Where the current tile's light goes and how it is added.
struct RenderTarget {
    const uint8_t* table;  // 65536-byte screen-blend table of the run
    uint8_t* outData;      // pixel (tileLeft, tileTop); one byte early with 4 planes
    int32_t outRowBytes;
    int16_t planes;
    int16_t tileTop;
    int16_t tileBottom;
    int16_t tileLeft;
    int16_t tileRight;
    // Rows from the top of the piece the host delivered down to this tile's
    // top: 0, unless the tile is a band of a larger piece. Stamps measure
    // their rows from the piece's top, so a band gets the bytes its rows
    // have in the whole piece, roundings included.
    int16_t bandOffset;
};

// The profile arrays renderers build their profiles in: one allocation,
// owned by whoever set the context up.
struct ProfileArrays {
    uint8_t* profileR;  // start of the single scratch allocation
    uint8_t* profileG;
    uint8_t* profileB;
    uint8_t* profileTemp;
    int32_t scratchLength;  // usable entries per profile array (length - 10)
};

// What is remembered across tiles and bands, each by whoever owns the
// context; null: nothing is remembered.
struct RenderMemos {
    // The profiles kept for the scratch arrays (profile_cache.h).
    struct ProfileCache* profileCache;
    // The strokes of ray-like elements (stroke_memo.h).
    struct StrokeMemo* strokeMemo;
    // While an element's strokes are recorded: where the light ray hands
    // them instead of drawing them (stroke_log.h); else null.
    struct StrokeLog* strokeLog;
};

struct RenderContext {
    RenderSettings settings;
    RenderTarget target;
    ProfileArrays scratch;
    RenderMemos memos;
};

struct FilterParameters;

// table[d * 256 + v] = 255 - (255 - v)(255 - d) / 255, last entry 255.
void buildScreenTable(uint8_t* table);

// Colours, brightness, tints and scale 1, centre (100, 100), planes 4.
void resetRenderContext(RenderContext& context);

// Sets the context up for a height x width render area whose tile is the
// whole area, and allocates its four profile arrays of 60 * width bytes.
// False when that allocation fails (profileR is then null).
bool initRenderContext(RenderContext& context, int16_t height, int16_t width, const uint8_t* table);

// Releases the scratch arrays (safe to call more than once).
void releaseRenderContext(RenderContext& context);

// Brightness, colour, centre and scale from the parameter block, by the
// rules of flare_settings.h (black renders as white); the block is only read.
void applyFlareSettings(RenderContext& context, const FilterParameters& parameters);

// Renders every enabled element of the lens, in order.
void renderLens(const Lens& lens, RenderContext& context);

// Hands the element to the renderer of its type; unknown types draw nothing.
void renderElement(const FlareElement& element, RenderContext& context);
