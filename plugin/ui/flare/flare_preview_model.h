// The flare preview's state and work, free of any window: the pixel map it
// hands to the host's displayPixels, one repaint (copy the down-sampled
// source, render the lens, show it), and how pointer and keys move the
// flare centre. The Win32 preview window only calls these.
#pragma once

#include <cstdint>

#include "pluginapi/filter_record.h"
#include "plugin/model/flare_records.h"
#include "plugin/render/render_context.h"
#include "plugin/ui/flare/preview_geometry.h"

struct FlarePreview {
    RenderContext* context = nullptr;  // the flare dialog's
    const Lens* lens = nullptr;
    PSPixelMap map = {};
    PreviewPlacement placement;
    bool ready = false;     // the host's buffers may be read and shown
    bool dragging = false;  // between a button-down without Alt and the button-up
};

// Sets the preview up for a cx x cy window over the current preview request.
// `ready` says whether the request's buffers are valid (see
// FlareDialogState::previewReady); without them the preview never touches
// the host's buffers.
FlarePreview makeFlarePreview(const FilterRecord& record, RenderContext& context, const Lens& lens, int cx, int cy,
                              bool ready);

// One repaint: copies the source into the destination, renders the lens and
// hands the result to displayPixels with `deviceContext`. Returns false,
// having touched nothing, when the preview has no valid buffers or the host
// no displayPixels: the window then shows a plain grey area instead.
// Otherwise the host's answer decides (false when displayPixels failed).
bool repaintFlarePreview(FlarePreview& preview, const FilterRecord& record, void* deviceContext);

// The work of one repaint before it is shown: copies the down-sampled source
// into the destination and renders the lens over it. False, having touched
// nothing, when the preview has no valid buffers.
bool renderFlarePreview(FlarePreview& preview, const FilterRecord& record);

// Pointer and keys, in the window's client pixels. Each returns true when
// the centre moved (the window then repaints).
bool previewButtonDown(FlarePreview& preview, int x, int y);  // no Alt: starts a drag
bool previewPointerMove(FlarePreview& preview, int x, int y);
void previewButtonUp(FlarePreview& preview);
enum class ArrowKey { left, up, right, down };
void previewArrowKey(FlarePreview& preview, ArrowKey key);
