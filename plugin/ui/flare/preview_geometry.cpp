/*
 * Turns the filtered area into a reduced request to the host and places the result in the preview
 * window. One factor scales the request's rectangles and sets its sampling rate, so the two must
 * change together. Placement starts from the reduced outRect and yields the offsets that pointer
 * positions are measured from.
 */
#include "plugin/ui/flare/preview_geometry.h"

#include <algorithm>

#include "plugin/host/host_rect.h"

// A 1000 x 600 filter at the origin and a 204 x 154 frame: the inset leaves 200 x 150, rounding up
// gives 5 across and 4 down, so the factor is 5 and the frame becomes 200 x 120.
int previewScaleFactor(const Rect& filter, Rect& frame) {
    insetRect(frame, 2, 2);
    const int fw = filter.right - filter.left, fh = filter.bottom - filter.top;
    const int mw = std::min<int>(frame.right - frame.left, fw);
    const int mh = std::min<int>(frame.bottom - frame.top, fh);
    int factor = 1;
    // An empty area (or a frame too small to hold a pixel) needs no
    // down-sampling; dividing by its size would be undefined.
    if (mw > 0 && mh > 0) factor = std::max({1, (fw + mw - 1) / mw, (fh + mh - 1) / mh});
    frame = filter;
    scaleRect(frame, 1, factor);
    return factor;
}

OSErr setUpPreview(FilterRecord& record, Rect& frame, int& factor) {
    factor = previewScaleFactor(record.filterRect, frame);
    copyRect(record.inRect, record.filterRect);
    scaleRect(record.inRect, 1, factor);
    copyRect(record.outRect, record.filterRect);
    scaleRect(record.outRect, 1, factor);
    record.inLoPlane = record.outLoPlane = 0;
    record.inHiPlane = record.outHiPlane = static_cast<int16_t>(record.planes - 1);
    const bool floatingMask = record.haveMask && record.isFloating;
    if (floatingMask) {
        copyRect(record.maskRect, record.filterRect);
        scaleRect(record.maskRect, 1, factor);
    }
    record.inputRate = static_cast<Fixed>(factor) * kFixedOne;
    if (record.haveMask) record.maskRate = record.inputRate;
    record.inputPadding = record.outputPadding = plugInWantsEdgeReplication;
    if (floatingMask) record.maskPadding = plugInWantsEdgeReplication;
    // The host takes the request from the record, so the fields above must be set before this
    // call. Without advanceState the result is 1, which is not noErr.
    return record.advanceState ? record.advanceState() : static_cast<OSErr>(1);
}

// For a 200 x 120 area at the origin in a 260 x 100 window, the column offset is 30 and the row
// offset 0, and source covers rows 10 to 110 at full width.
PreviewPlacement placePreview(const Rect& outRect, int cx, int cy) {
    PreviewPlacement p;
    const int h = outRect.bottom - outRect.top, w = outRect.right - outRect.left;
    int shownHeight = cy, shownWidth = cx;
    if (cy > h) {
        p.destinationRow = static_cast<int16_t>((cy - h) / 2);
        shownHeight = h;
    }
    if (cx > w) {
        p.destinationColumn = static_cast<int16_t>((cx - w) / 2);
        shownWidth = w;
    }
    const int top = outRect.top + (h > shownHeight ? (h - shownHeight) / 2 : 0);
    const int left = outRect.left + (w > shownWidth ? (w - shownWidth) / 2 : 0);
    setRect(p.source, static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(left + shownWidth),
            static_cast<int16_t>(top + shownHeight));
    return p;
}

float clickCenter(int pointer, int16_t destinationOffset) {
    return static_cast<float>(pointer - destinationOffset);
}

float dragCenter(int pointer, int16_t destinationOffset) {
    // With an offset of 30, a pointer at 10 gives -20, while one at -400 gives -430 and is raised
    // to -320.
    const int16_t v = static_cast<int16_t>(pointer - destinationOffset);
    return std::max(static_cast<float>(v), kDragLowerLimit);
}
