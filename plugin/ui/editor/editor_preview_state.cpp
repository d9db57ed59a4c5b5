/*
 * Turns the preview's commands into settings of one RenderContext and renders the working lens
 * into a pixel buffer this state owns. createPreviewPicture has to run before
 * createPreviewContext, which hands that buffer to the context as its destination. After that,
 * applyPreviewCommand and the setters change settings but draw nothing; the new view appears in
 * the buffer at the next renderPreviewPicture. The size is held twice, in the picture fields for
 * the bitmap header and in the context for the renderers, and beginFastDrag and endFastDrag change
 * both together.
 */
#include "plugin/ui/editor/editor_preview_state.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "plugin/host/preview_workers.h"

// calloc leaves the picture black before the first render. The buffer has the full 320 x 240 size
// and is never reallocated; a fast drag uses its first part.
int32_t createPreviewPicture(EditorPreviewState& s) {
    s.pixels = static_cast<uint8_t*>(std::calloc(kPreviewPixelBytes, 1));
    if (!s.pixels) return kEditorNoPixelBuffer;
    s.pictureWidth = kPreviewWidth;
    s.pictureHeight = -kPreviewHeight;
    s.fastDrag = false;
    return 0;
}

// The context takes height before width. It borrows the pixel buffer, whose owner stays the state.
int32_t createPreviewContext(EditorPreviewState& s, const uint8_t* table) {
    if (!initRenderContext(s.context, kPreviewHeight, kPreviewWidth, table)) return kEditorNoMemory;
    s.context.target.planes = 3;
    s.context.settings.phase = 1.0f;
    s.context.target.outData = s.pixels;
    s.context.target.outRowBytes = kPreviewRowBytes;
    return 0;
}

// The destination pointer is cleared with the buffer, so the context keeps no address of freed
// memory.
void releasePreviewState(EditorPreviewState& s) {
    releaseRenderContext(s.context);
    std::free(s.pixels);
    s.pixels = nullptr;
    s.context.target.outData = nullptr;
}

namespace {

// The picture's current size in pixels (half during a fast drag).
int pictureColumns(const EditorPreviewState& s) { return s.pictureWidth; }
// The stored height is negative for top-down rows, so -240 gives 240 rows.
int pictureRows(const EditorPreviewState& s) { return s.pictureHeight < 0 ? -s.pictureHeight : s.pictureHeight; }

}  // namespace

void renderPreviewPicture(EditorPreviewState& s, const Lens& lens) {
    // The renderers draw on top of what is there, so the last picture has to go first. The size
    // comes from the context: 240 x 960 bytes normally, 120 x 480 during a fast drag.
    std::memset(s.pixels, 0, static_cast<size_t>(s.context.settings.height) * s.context.target.outRowBytes);
    renderLensOnWorkers(lens, s.context);
    const int columns = pictureColumns(s), rows = pictureRows(s);
    if (s.dither) {
        // Dithering replaces the RGB bytes with palette entries, so the swap below must not run on
        // them.
        ditherToCube(*s.dither, s.pixels, columns, rows);
        return;
    }
    // The bitmap wants blue, green, red; the renderers wrote red first.
    uint8_t* p = s.pixels;
    // One run over the pixels is enough because the rows have no padding: 320 x 3 = 960 and 160 x
    // 3 = 480 are both multiples of 4.
    for (long n = static_cast<long>(columns) * rows; n > 0; --n, p += 3) std::swap(p[0], p[2]);
}

// Red is in the lowest byte: 0x000080FF gives red 1.0, green 128 / 255 = 0.502 and blue 0.
void setPreviewColor(EditorPreviewState& s, uint32_t color) {
    s.context.settings.colorR = static_cast<float>((color & 0xFF) / 255.0);
    s.context.settings.colorG = static_cast<float>(((color >> 8) & 0xFF) / 255.0);
    s.context.settings.colorB = static_cast<float>(((color >> 16) & 0xFF) / 255.0);
}

void setPreviewBrightness(EditorPreviewState& s, float value) { s.context.settings.brightness = value; }

void setPreviewScale(EditorPreviewState& s, float value) { s.context.settings.scale = value; }

// Callers pass full-size pixels whether or not a fast drag is on; during one, row 101 becomes 50
// in the half-size picture.
void setCenterRow(EditorPreviewState& s, int value) {
    s.context.settings.centerY = static_cast<float>(s.fastDrag ? value / 2 : value);
}

void setCenterColumn(EditorPreviewState& s, int value) {
    s.context.settings.centerX = static_cast<float>(s.fastDrag ? value / 2 : value);
}

// The reset also covers planes and phase, so the preview's own values for them are set again, as
// in createPreviewContext.
void resetView(EditorPreviewState& s) {
    resetRenderContext(s.context);
    s.context.target.planes = 3;
    s.context.settings.phase = 1.0f;
}

void beginFastDrag(EditorPreviewState& s) {
    // A second call would save the half size as the full one, and endFastDrag could not get back
    // to 320 x 240.
    if (s.fastDrag) return;
    s.fastDrag = true;
    s.savedPictureWidth = s.pictureWidth;
    s.savedPictureHeight = s.pictureHeight;
    s.pictureWidth >>= 1;   // 320 -> 160
    s.pictureHeight >>= 1;  // -240 -> -120
    RenderContext& c = s.context;
    c.settings.width = c.target.tileRight = static_cast<int16_t>(s.savedPictureWidth / 2);
    // Rows are packed for the smaller width, 160 x 3 = 480 bytes, so the half picture lies in one
    // block at the buffer's start.
    c.target.outRowBytes = c.settings.width * 3;
    const int32_t halfHeight = s.savedPictureHeight / 2;
    c.settings.height = c.target.tileBottom = static_cast<int16_t>(halfHeight < 0 ? -halfHeight : halfHeight);
    // The centre moves with the scale so that the lens stays at the same place in the stretched
    // picture: 101.7 is cut to 101 and becomes 50.
    c.settings.centerX = static_cast<float>(static_cast<int>(c.settings.centerX) / 2);
    c.settings.centerY = static_cast<float>(static_cast<int>(c.settings.centerY) / 2);
}

void endFastDrag(EditorPreviewState& s) {
    if (!s.fastDrag) return;
    s.fastDrag = false;
    s.pictureWidth = s.savedPictureWidth;
    s.pictureHeight = s.savedPictureHeight;
    RenderContext& c = s.context;
    c.settings.width = c.target.tileRight = kPreviewWidth;
    c.target.outRowBytes = kPreviewRowBytes;
    c.settings.height = c.target.tileBottom = kPreviewHeight;
    // Undoes the halving except for the lost odd pixel: 101 became 50 and returns as 100.
    c.settings.centerX = static_cast<float>(static_cast<int>(c.settings.centerX) * 2);
    c.settings.centerY = static_cast<float>(static_cast<int>(c.settings.centerY) * 2);
}

// The upper limits are included, one past the last pixel, which matches the sliders' ranges of
// 0..320 and 0..240.
PreviewPoint clampPreviewPoint(int column, int row) {
    if (column < 0) column = 0;
    if (column > kPreviewWidth) column = kPreviewWidth;
    if (row < 0) row = 0;
    if (row > kPreviewHeight) row = kPreviewHeight;
    return {column, row};
}

// Expects a clamped point: a negative column would carry into the row's half. Column 100, row 50
// gives 50 x 65536 + 100 = 3276900.
uint32_t packPreviewPoint(PreviewPoint point) {
    return static_cast<uint32_t>(point.row) * 65536u + static_cast<uint32_t>(point.column);
}

PreviewPoint unpackPreviewPoint(uint32_t lParam) {
    return {static_cast<int>(lParam & 0xFFFF), static_cast<int>((lParam >> 16) & 0xFFFF)};
}

// Changes the settings at once and returns what is left for the window code. An unknown id leaves
// through the default case with every field of the effect false or 0.
PreviewCommandEffect applyPreviewCommand(EditorPreviewState& s, int id, intptr_t lParam, double realValue) {
    PreviewCommandEffect effect = {};
    // The centre sliders report their whole value in the low 16 bits.
    const int sliderValue = static_cast<int16_t>(lParam & 0xFFFF);
    switch (id) {
    case kLensChangedCommand:
        effect.waitCursor = lParam != 0;
        break;
    case kPreviewColorBoxId:
        setPreviewColor(s, static_cast<uint32_t>(lParam));
        effect.waitCursor = true;
        break;
    case kPreviewBrightnessSliderId:
        setPreviewBrightness(s, static_cast<float>(realValue));
        break;
    case kPreviewScaleSliderId:
        setPreviewScale(s, static_cast<float>(realValue));
        break;
    case kCenterRowSliderId:
        setCenterRow(s, sliderValue);
        effect.setRowSlider = true;
        effect.rowSlider = sliderValue;
        break;
    case kCenterColumnSliderId:
        setCenterColumn(s, sliderValue);
        effect.setColumnSlider = true;
        effect.columnSlider = sliderValue;
        break;
    case kCenterDragCommand: {
        const PreviewPoint p = unpackPreviewPoint(static_cast<uint32_t>(lParam));
        // The setters halve the point during a fast drag, while the effect keeps the full-size
        // values, since the sliders' ranges do not shrink.
        setCenterColumn(s, p.column);
        setCenterRow(s, p.row);
        effect.setRowSlider = effect.setColumnSlider = true;
        effect.rowSlider = p.row;
        effect.columnSlider = p.column;
        break;
    }
    case kResetViewId:
        resetView(s);
        effect.waitCursor = true;
        effect.setRowSlider = effect.setColumnSlider = effect.setViewControls = true;
        // Read after resetView, so the sliders move to the new centre.
        effect.rowSlider = static_cast<int>(s.context.settings.centerY);
        effect.columnSlider = static_cast<int>(s.context.settings.centerX);
        break;
    default:
        return effect;
    }
    effect.handled = true;
    return effect;
}
