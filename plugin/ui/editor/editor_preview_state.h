// The Lens Editor preview's rendering and view settings, apart from its
// windows: a 320 x 240 picture of the working lens on black, rendered
// through a RenderContext of its own, with the view controls' rules (centre,
// brightness, scale, colour, Reset), the fast drag at half size and which
// commands render under the wait cursor. The window code forwards messages
// here and paints the picture.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plugin/model/flare_records.h"
#include "plugin/render/render_context.h"
#include "plugin/ui/editor/palette_dither.h"

constexpr int16_t kPreviewWidth = 320;
constexpr int16_t kPreviewHeight = 240;
constexpr int32_t kPreviewRowBytes = (kPreviewWidth * 3 + 3) & ~3;  // 960
constexpr size_t kPreviewPixelBytes = static_cast<size_t>(kPreviewWidth) * kPreviewHeight * 3;

// Status codes of the editor's components.
constexpr int32_t kEditorNoMemory = -1;          // a record or buffer could not be allocated
constexpr int32_t kEditorNoWindow = -7;          // a child window could not be created
constexpr int32_t kEditorNoPixelBuffer = -8;     // the preview's pixel buffer could not be allocated

// Control ids of the preview and its view controls.
constexpr int kPreviewColorBoxId = 120;  // the preview window itself is 320
constexpr int kCenterRowSliderId = 122;     // vertical, 0..240
constexpr int kCenterColumnSliderId = 124;  // horizontal, 0..320
constexpr int kCenterDragCommand = 125;     // from the preview window: row << 16 | column
constexpr int kPreviewBrightnessSliderId = 126;
constexpr int kPreviewScaleSliderId = 127;
constexpr int kResetViewId = 1017;
constexpr int kLensChangedCommand = 118;    // IDC_ELEMENT_LIST: the working lens changed

struct EditorPreviewState {
    RenderContext context;  // owns its scratch block
    uint8_t* pixels;        // kPreviewPixelBytes, owned
    // The picture header's size: width, and the height negated (top-down
    // rows). Half of both during a fast drag.
    int32_t pictureWidth;
    int32_t pictureHeight;
    bool fastDrag;
    int32_t savedPictureWidth;  // the full size, kept during a fast drag
    int32_t savedPictureHeight;
    // In palette mode the picture is dithered to cube entries after each
    // render; otherwise its pixels are turned from RGB into BGR order.
    const DitherTables* dither;  // null: not in palette mode
};

// The picture: the pixel buffer and the header's size. 0, or
// kEditorNoPixelBuffer (the state then holds no buffer).
int32_t createPreviewPicture(EditorPreviewState& state);

// The preview's own context for its 320 x 240 area: phase 1, 3 planes, the
// pixel buffer as destination with rows of 960 bytes, scratch arrays of
// 60 x 320 bytes each. Call after createPreviewPicture. 0, or
// kEditorNoMemory when the scratch block cannot be allocated.
int32_t createPreviewContext(EditorPreviewState& state, const uint8_t* table);

// Frees the scratch block and the pixel buffer (safe more than once).
void releasePreviewState(EditorPreviewState& state);

// Clears the picture to black, renders every enabled element of the lens
// into it, then dithers it (palette mode) or swaps it into BGR order, over
// 320 x 240 pixels or 160 x 120 during a fast drag.
void renderPreviewPicture(EditorPreviewState& state, const Lens& lens);

// View settings. The colour box sets the colour factors alone (each
// component / 255); the brightness slider only `brightness`.
void setPreviewColor(EditorPreviewState& state, uint32_t color);  // 0x00BBGGRR
void setPreviewBrightness(EditorPreviewState& state, float value);
void setPreviewScale(EditorPreviewState& state, float value);
// The centre in full-size pixels; halved (integer) during a fast drag.
void setCenterRow(EditorPreviewState& state, int value);
void setCenterColumn(EditorPreviewState& state, int value);
// Back to the start-up view: colour white, brightness 1, scale 1, centre
// (100, 100), 3 planes, phase 1; size, buffers and table stay.
void resetView(EditorPreviewState& state);

// Half width and height for the picture and the context, and the centre
// truncated and halved. Nothing renders here. Does nothing when a fast
// drag is already on.
void beginFastDrag(EditorPreviewState& state);
// The full size again, the centre truncated and doubled (so it lands on an
// even pixel). The caller renders afterwards. Does nothing when no fast drag
// is on.
void endFastDrag(EditorPreviewState& state);

// A pointer position in the preview window, clamped to 0..320 and 0..240.
struct PreviewPoint {
    int column;
    int row;
};
PreviewPoint clampPreviewPoint(int column, int row);
// The centre-drag command's lParam (row in the high word) and back.
uint32_t packPreviewPoint(PreviewPoint point);
PreviewPoint unpackPreviewPoint(uint32_t lParam);

// What a command of the editor dialog does to the preview: whether it is
// the preview's, whether its render shows the wait cursor, and which view
// controls are set after the render.
struct PreviewCommandEffect {
    bool handled;          // one of the preview's commands: render, then repaint
    bool waitCursor;
    bool setRowSlider;     // slider 122 := rowSlider
    int rowSlider;
    bool setColumnSlider;  // slider 124 := columnSlider
    int columnSlider;
    bool setViewControls;  // after Reset: 127 := scale, 126 := brightness, colour box white
};

// Applies one command (id, lParam; `realValue` is the exact value of the
// brightness or scale slider for 126 and 127) to the view settings. The
// caller then renders and repaints as the effect says. Commands that are not
// the preview's change nothing.
PreviewCommandEffect applyPreviewCommand(EditorPreviewState& state, int id, intptr_t lParam, double realValue);
