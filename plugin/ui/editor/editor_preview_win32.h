// The Lens Editor's preview: its group box, the 320 x 240 picture window
// (class "PreviewWnd", id 320, at 26, 19), the view controls beside it and
// the clipboard picture. The dialog calls only these.
#pragma once

#include <windows.h>

struct LensEditor;
struct EditorPreview;

constexpr int kPreviewWindowId = 320;

// Creates the preview for the editor's dialog; `status` gets 0 or the first
// failure's code (-1, -7, -8). A preview returned with a nonzero status is
// to be destroyed.
EditorPreview* createEditorPreview(LensEditor& editor, int& status);
void destroyEditorPreview(EditorPreview* preview);

// The working lens changed: render again (under the wait cursor when
// asked) and repaint.
void previewLensChanged(EditorPreview& preview, bool waitCursor);
// The view controls' commands (120, 122, 124, 125, 126, 127, 1017); false
// for an id that is not the preview's.
bool previewCommand(EditorPreview& preview, int id, LPARAM lParam);
// A drag of the centre sliders or the picture with "Fast Drags" checked.
void beginFastDrag(EditorPreview& preview);
void endFastDrag(EditorPreview& preview);
// The clipboard button held and released.
void showClipboardPicture(EditorPreview& preview);
void showRendering(EditorPreview& preview);

// The palette of 8-bit screens, created at the editor's start; nullptr when
// none can be made.
HPALETTE createEditorPalette();
