/*
 * Builds the preview state over one host request, then renders and shows it on each repaint.
 * Pointer and key handlers write the centre into the shared render context and draw nothing
 * themselves; the window's next repaint starts again from the host's source pixels. The handlers
 * count on makeFlarePreview having set the context first.
 */
#include "plugin/ui/flare/flare_preview_model.h"

#include "plugin/host/host_pixels.h"
#include "plugin/host/render_driver.h"

FlarePreview makeFlarePreview(const FilterRecord& record, RenderContext& context, const Lens& lens, int cx, int cy,
                              bool ready) {
    FlarePreview p;
    p.context = &context;
    p.lens = &lens;
    p.ready = ready;
    p.placement = placePreview(record.outRect, cx, cy);
    // The map keeps the rectangle, row size and pointer as they stand now, while rendering reads
    // the record afresh, so a new preview request needs a new FlarePreview.
    PSPixelMap& m = p.map;
    m.version = 1;
    m.bounds.top = record.outRect.top;
    m.bounds.left = record.outRect.left;
    m.bounds.bottom = record.outRect.bottom;
    m.bounds.right = record.outRect.right;
    m.imageMode = record.imageMode;
    m.rowBytes = record.outRowBytes;
    // Planes are interleaved, one byte each: planes 0 to 2 put pixels 3 bytes apart.
    m.colBytes = record.outHiPlane - record.outLoPlane + 1;
    m.planeBytes = 1;
    m.baseAddr = ready ? record.outData : nullptr;  // the host's own pointer
    return p;
}

bool renderFlarePreview(FlarePreview& p, const FilterRecord& record) {
    if (!p.ready || !p.context || !p.lens) return false;
    // Each render starts from the source again; without this copy the light of earlier repaints
    // would stay in the destination and add up.
    copySourceToDest(record);
    // Narrow data (gray) goes through the host-pixel path, which keeps the
    // light inside each pixel; it also points the context at the buffer.
    return renderLensIntoHostData(*p.lens, *p.context, record.outData, record.outRowBytes, record.planes);
}

bool repaintFlarePreview(FlarePreview& p, const FilterRecord& record, void* deviceContext) {
    if (!p.ready || !record.displayPixels) return false;
    if (!renderFlarePreview(p, record)) return false;
    const Rect& s = p.placement.source;
    const VRect source = {s.top, s.left, s.bottom, s.right};
    return record.displayPixels(&p.map, &source, p.placement.destinationRow, p.placement.destinationColumn,
                                deviceContext) == noErr;
}

bool previewButtonDown(FlarePreview& p, int x, int y) {
    p.dragging = true;
    p.context->settings.centerX = clickCenter(x, p.placement.destinationColumn);
    p.context->settings.centerY = clickCenter(y, p.placement.destinationRow);
    return true;
}

bool previewPointerMove(FlarePreview& p, int x, int y) {
    if (!p.dragging) return false;
    p.context->settings.centerX = dragCenter(x, p.placement.destinationColumn);
    p.context->settings.centerY = dragCenter(y, p.placement.destinationRow);
    return true;
}

void previewButtonUp(FlarePreview& p) { p.dragging = false; }

void previewArrowKey(FlarePreview& p, ArrowKey key) {
    // Moves by one preview pixel, without the lower limit that a drag has.
    RenderContext& c = *p.context;
    switch (key) {
    case ArrowKey::left: c.settings.centerX -= 1; break;
    case ArrowKey::up: c.settings.centerY -= 1; break;
    case ArrowKey::right: c.settings.centerX += 1; break;
    case ArrowKey::down: c.settings.centerY += 1; break;
    }
}
