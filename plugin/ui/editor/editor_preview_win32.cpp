// The Lens Editor's preview: the 320 x 240 picture window (class
// "PreviewWnd", id 320) with its view controls, the centre drag inside the
// picture, fast drags, the clipboard picture and the 256-colour path. What
// each command does to the view and how the picture is rendered are
// editor_preview_state.h's; this file creates the windows, forwards the
// commands and paints.
#include "plugin/ui/editor/editor_preview_win32.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "plugin/host/module_state.h"
#include "plugin/resources/resource_ids.h"
#include "plugin/ui/controls/color_box_win32.h"
#include "plugin/ui/controls/pointer_drag_win32.h"
#include "plugin/ui/controls/slider_win32.h"
#include "plugin/ui/controls/ui_messages_win32.h"
#include "plugin/ui/controls/window_class_win32.h"
#include "plugin/ui/editor/clipboard_dib.h"
#include "plugin/ui/editor/editor_preview_state.h"
#include "plugin/ui/editor/lens_editor_win32.h"

// The window's user data points to this object and state.dither may point to its dither member, so
// it must stay at one address from createEditorPreview until destroyEditorPreview.
struct EditorPreview {
    LensEditor* editor = nullptr;
    HWND dialog = nullptr;
    EditorPreviewState state = {};
    DitherTables dither;          // palette mode only
    std::vector<uint8_t> table;   // the screen-blend table the renderers use
    BITMAPINFO* header = nullptr;  // the picture's header (+ colour table in palette mode)

    // The preview window and what it shows.
    HWND window = nullptr;
    // paint draws through this context rather than the one from BeginPaint, so the palette
    // selected into it at creation stays in force.
    HDC dc = nullptr;  // held for the window's whole life
    HPALETTE previousPalette = nullptr;
    // The shown fields are what paint reads. They point either to the rendering or into
    // clipboardCopy, and while the header is null paint draws nothing.
    const BITMAPINFO* shownHeader = nullptr;
    const void* shownPixels = nullptr;
    int shownWidth = 0, shownHeight = 0;
    // With DIB_PAL_COLORS a colour table holds 16-bit indices into the selected palette, which is
    // how createHeader fills it.
    UINT shownColorUse = DIB_PAL_COLORS;
    uint8_t* clipboardCopy = nullptr;  // the clipboard picture while it is shown
    bool clipboardShown = false;
    bool pressed = false;  // between UM_DRAG_BEGIN and UM_DRAG_END of a press in the picture

    VerticalSlider* rowSlider = nullptr;        // 122
    HorizontalSlider* columnSlider = nullptr;   // 124
    LabelledSlider* brightnessSlider = nullptr; // 126
    LabelledSlider* scaleSlider = nullptr;      // 127
    ColorBox* colorBox = nullptr;               // 120
};

namespace {

constexpr const char* kPreviewClassName = "PreviewWnd";
constexpr int kWindowX = 26, kWindowY = 19;

HINSTANCE moduleInstance() { return static_cast<HINSTANCE>(gModuleInstance); }

// Moves a control made by the dialog template and makes it visible. With keepSize, w and h are
// ignored, so callers may pass 0.
void place(HWND dialog, int id, int x, int y, int w, int h, bool keepSize) {
    SetWindowPos(GetDlgItem(dialog, id), nullptr, x, y, w, h,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW | (keepSize ? SWP_NOSIZE : 0));
}

// Invalidates the picture window without erasing and paints it at once.
void repaint(EditorPreview& p) {
    if (!p.window) return;
    InvalidateRect(p.window, nullptr, FALSE);
    // UpdateWindow reaches paint before it returns instead of leaving WM_PAINT in the queue, so
    // the pixels must be ready by now.
    UpdateWindow(p.window);
}

// The window shows the rendering: its own header, at its current size.
void showOwnPicture(EditorPreview& p) {
    // The header does not follow the state by itself; after a change between full and half size
    // this has to run again, or the rows would be read at the wrong width.
    p.header->bmiHeader.biWidth = p.state.pictureWidth;
    p.header->bmiHeader.biHeight = p.state.pictureHeight;
    p.shownHeader = p.header;
    p.shownPixels = p.state.pixels;
    p.shownWidth = p.state.pictureWidth;
    // StretchDIBits takes the source height as a positive number, while the header keeps the minus
    // sign that marks top-down rows.
    p.shownHeight = p.state.pictureHeight < 0 ? -p.state.pictureHeight : p.state.pictureHeight;
    p.shownColorUse = DIB_PAL_COLORS;
}

// The header of the rendering: top-down rows, 24 bits, or 8-bit cube
// entries read through the palette in palette mode.
BITMAPINFO* createHeader(bool paletteMode) {
    // In palette mode the colour table follows the header directly, as one 16-bit index per
    // palette entry.
    const size_t size = sizeof(BITMAPINFOHEADER) + (paletteMode ? kPaletteEntryCount * sizeof(uint16_t) : 0);
    auto* info = static_cast<BITMAPINFO*>(std::calloc(1, size));
    if (!info) return nullptr;
    BITMAPINFOHEADER& h = info->bmiHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = kPreviewWidth;
    h.biHeight = -kPreviewHeight;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = BI_RGB;
    if (paletteMode) {
        h.biBitCount = 8;
        h.biClrUsed = kPaletteEntryCount;
        uint16_t indices[kPaletteEntryCount];
        buildCubeColorTable(indices);
        // bmiColors is declared as RGBQUAD but carries 16-bit indices here, so the bytes are
        // copied rather than assigned.
        std::memcpy(info->bmiColors, indices, sizeof indices);
    }
    return info;
}

void renderPreview(EditorPreview& p, bool waitCursor) {
    if (waitCursor) {
        // While the mouse is captured, moving it does not make other windows change the cursor, so
        // the hourglass stays during the render. Releasing the capture sends WM_CAPTURECHANGED,
        // which ends a press in the picture; the centre drag's command therefore renders without
        // the wait cursor.
        SetCapture(p.window);
        SetCursor(LoadCursor(nullptr, IDC_WAIT));
    }
    // Fills the pixels but does not show them; the callers repaint when the header and the
    // controls are up to date.
    renderPreviewPicture(p.state, p.editor->workingLens);
    if (waitCursor) {
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        ReleaseCapture();
    }
}

void endPress(EditorPreview& p) {
    // Both the button coming up and the loss of capture lead here. The flag lets one UM_DRAG_END
    // through for each UM_DRAG_BEGIN, and it is cleared before the message goes out in case
    // handling it leads back here.
    if (!p.pressed) return;
    p.pressed = false;
    SendMessageA(p.dialog, UM_DRAG_END, kPreviewWindowId, 0);
}

// The centre drag: follows the pointer, clamped to the picture, until the
// button comes up, sending each new position to the dialog, which renders
// it before the next look at the pointer.
void dragCenter(EditorPreview& p, LPARAM position) {
    // Set before the dialog hears of the drag, so a capture lost from here on still sends the
    // matching UM_DRAG_END. This method does not end the press itself; previewWindowProc does.
    p.pressed = true;
    SendMessageA(p.dialog, UM_DRAG_BEGIN, kPreviewWindowId, position);
    SetCapture(p.window);
    // Without this flag a press at (0, 0) would equal the zeroed last position and never be sent.
    bool first = true;
    PreviewPoint last = {};
    followPointer(p.window, [&](POINT cursor) {
        const PreviewPoint at = clampPreviewPoint(cursor.x, cursor.y);
        // A pointer that rests, or moves outside the picture along the same clamped edge point,
        // causes no new render.
        if (!first && at.column == last.column && at.row == last.row) return;
        SendMessageA(p.dialog, WM_COMMAND, kCenterDragCommand, static_cast<LPARAM>(packPreviewPoint(at)));
        last = at;
        first = false;
    });
}

// BeginPaint and EndPaint are needed even when nothing is drawn: they mark the window as painted,
// and without them WM_PAINT would keep coming.
void paint(EditorPreview& p) {
    PAINTSTRUCT ps;
    BeginPaint(p.window, &ps);
    if (p.shownHeader && p.shownPixels) {
        // The source is stretched to the full window whatever its size: a 160 x 120 fast-drag
        // picture is doubled, and a clipboard picture of another shape loses its proportions.
        StretchDIBits(p.dc, 0, 0, kPreviewWidth, kPreviewHeight, 0, 0, p.shownWidth, p.shownHeight, p.shownPixels,
                      p.shownHeader, p.shownColorUse, SRCCOPY);
    }
    EndPaint(p.window, &ps);
}

LRESULT CALLBACK previewWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Stores the EditorPreview pointer that create passes to CreateWindowExA. Messages that arrive
    // earlier find no pointer and go to DefWindowProcA, as does WM_NCCREATE itself, whose default
    // handling lets the creation go on.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* p = reinterpret_cast<EditorPreview*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (p) {
        switch (message) {
        case WM_PAINT: paint(*p); return 0;
        case WM_LBUTTONDOWN: dragCenter(*p, lParam); return 0;
        case WM_LBUTTONUP:
            // Ends the press before the capture is released, so the WM_CAPTURECHANGED that follows
            // finds nothing left to end.
            endPress(*p);
            ReleaseCapture();
            return 0;
        // lParam is the window that gains the mouse; when the preview window takes it again
        // itself, the press goes on.
        case WM_CAPTURECHANGED:
            // Lost the mouse during a press: the press ends here, so a fast
            // drag never stays at half size.
            if (reinterpret_cast<HWND>(lParam) != window) endPress(*p);
            return 0;
        default: break;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool registerPreviewClass(HINSTANCE instance) {
    WindowClass preview = {kPreviewClassName, previewWindowProc, CS_BYTEALIGNCLIENT};
    preview.background = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    return registerWindowClass(instance, preview) != WindowClassRegistration::failed;
}

// Gives a new slider its range and then its start value. The slot receives the pointer before the
// checks, so destroyEditorPreview also frees a slider whose status reports a failure.
template <typename S>
int createSlider(S*& slot, S* slider, float minimum, float maximum, float value) {
    slot = slider;
    if (!slider) return kEditorNoMemory;
    if (slider->status != 0) return slider->status;
    slider->minimum = minimum;
    slider->maximum = maximum;
    slider->enabled = 1;
    slider->setValue(value);
    return 0;
}

// Builds the preview step by step and returns at the first failure, leaving what exists in p for
// destroyEditorPreview. The order matters: the pixel buffer comes before the context that writes
// to it, and the first render before the sliders, which start from the context's values.
int create(EditorPreview& p) {
    HWND dialog = p.dialog;
    const bool paletteMode = p.editor->paletteMode;
    place(dialog, IDC_PREVIEW_GROUP, 16, 4, 349, 322, false);
    place(dialog, IDC_PREVIEW_RESET, 175, 282, 53, 21, false);
    place(dialog, IDC_FAST_DRAGS, 255, 305, 0, 0, true);
    place(dialog, IDC_CLIPBOARD_BUTTON, 319, 275, 28, 26, false);

    p.colorBox = new (std::nothrow) ColorBox(dialog, kPreviewColorBoxId, POINTS{255, 271}, RGB(255, 255, 255));
    if (!p.colorBox) return kEditorNoMemory;
    if (p.colorBox->status != 0) return p.colorBox->status;
    p.colorBox->setLabel("Color: ");
    InvalidateRect(p.colorBox->window, nullptr, TRUE);

    p.header = createHeader(paletteMode);
    if (!p.header) return kEditorNoMemory;
    if (createPreviewPicture(p.state) != 0) return kEditorNoPixelBuffer;

    if (paletteMode) {
        buildDitherTables(p.dither);
        // A non-null pointer is what switches renderPreviewPicture to dithering, so the tables are
        // built first and both are ready before the first render.
        p.state.dither = &p.dither;
    }

    HINSTANCE instance = moduleInstance();
    if (!registerPreviewClass(instance)) return kEditorNoWindow;
    // Created without WS_VISIBLE, so the palette can be selected before the window appears. The
    // last argument is the pointer that WM_NCCREATE picks up.
    p.window = CreateWindowExA(0, kPreviewClassName, "", WS_CHILD, kWindowX, kWindowY, kPreviewWidth,
                               kPreviewHeight, dialog,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPreviewWindowId)), instance, &p);
    if (!p.window) return kEditorNoWindow;
    p.dc = GetDC(p.window);
    if (paletteMode && p.editor->editorPalette) {
        // Realised here too, so the cube's colours are mapped before the
        // dialog is first asked to realise its palette.
        p.previousPalette = SelectPalette(p.dc, p.editor->editorPalette, FALSE);
        RealizePalette(p.dc);
    }
    // Shows the window without activating it. Nothing is drawn yet, because shownHeader stays null
    // until showOwnPicture below.
    ShowWindow(p.window, SW_SHOWNA);

    try {
        // The vector's resize throws where the other allocations here return null, so the
        // exception is turned into the same status code.
        p.table.resize(kScreenTableSize);
    } catch (const std::bad_alloc&) {
        return kEditorNoMemory;
    }
    buildScreenTable(p.table.data());
    if (createPreviewContext(p.state, p.table.data()) != 0) return kEditorNoMemory;

    // The render comes first, then the header, then the paint, so the window's first picture is a
    // finished one.
    renderPreview(p, false);
    showOwnPicture(p);
    repaint(p);

    const RenderContext& c = p.state.context;
    int status = createSlider(p.rowSlider,
                              new (std::nothrow) VerticalSlider(dialog, kCenterRowSliderId, POINTS{348, 14},
                                                                POINTS{12, kPreviewHeight + 10}, 0),
                              0.0f, kPreviewHeight, static_cast<float>(static_cast<int>(c.settings.centerY)));
    if (status != 0) return status;
    status = createSlider(p.columnSlider,
                          new (std::nothrow) HorizontalSlider(dialog, kCenterColumnSliderId, POINTS{21, 261},
                                                              POINTS{kPreviewWidth + 10, 12}, 0),
                          0.0f, kPreviewWidth, static_cast<float>(static_cast<int>(c.settings.centerX)));
    if (status != 0) return status;
    status = createSlider(p.brightnessSlider,
                          new (std::nothrow) LabelledSlider(dialog, kPreviewBrightnessSliderId, POINTS{21, 272},
                                                            POINTS{120, 22}, "Brightness:"),
                          0.1f, 5.0f, c.settings.brightness);
    if (status != 0) return status;
    return createSlider(p.scaleSlider,
                        new (std::nothrow) LabelledSlider(dialog, kPreviewScaleSliderId, POINTS{21, 299},
                                                          POINTS{120, 22}, "Scale:"),
                        0.01f, 3.0f, static_cast<float>(static_cast<int>(c.settings.scale)));
}

}  // namespace

EditorPreview* createEditorPreview(LensEditor& editor, int& status) {
    // Null is returned when this allocation fails; after a later failure the caller gets the
    // partly built preview, with the code in status, and has to destroy it.
    auto* preview = new (std::nothrow) EditorPreview;
    if (!preview) {
        status = kEditorNoMemory;
        return nullptr;
    }
    preview->editor = &editor;
    preview->dialog = editor.dialog;
    status = create(*preview);
    return preview;
}

// Accepts a preview at whatever stage create stopped: pointers not yet set are null, which delete
// and free ignore, and the window is checked.
void destroyEditorPreview(EditorPreview* p) {
    if (!p) return;
    delete p->colorBox;
    releaseRenderContext(p->state.context);
    delete p->rowSlider;
    delete p->columnSlider;
    delete p->brightnessSlider;
    delete p->scaleSlider;
    releasePreviewState(p->state);
    std::free(p->header);
    std::free(p->clipboardCopy);
    if (p->window) {
        if (p->dc) {
            // The editor's palette has to leave the context before its owner can delete it, and
            // the context is released while its window still exists.
            if (p->previousPalette) SelectPalette(p->dc, p->previousPalette, FALSE);
            ReleaseDC(p->window, p->dc);
        }
        DestroyWindow(p->window);
    }
    // A class cannot be unregistered while a window of it exists, so this follows DestroyWindow.
    UnregisterClassA(kPreviewClassName, moduleInstance());
    // Last, because DestroyWindow still sends messages to previewWindowProc, which reads this
    // object through the window's user data.
    delete p;
}

// While the clipboard picture is shown this still renders into the preview's own pixels; the
// repaint then draws the clipboard again, and the new rendering appears at showRendering.
void previewLensChanged(EditorPreview& p, bool waitCursor) {
    renderPreview(p, waitCursor);
    repaint(p);
}

bool previewCommand(EditorPreview& p, int id, LPARAM lParam) {
    if (id == kLensChangedCommand) return false;  // previewLensChanged's
    double realValue = 0.0;
    // The brightness and scale are fractions, so they are read from the slider itself and not from
    // lParam.
    if (id == kPreviewBrightnessSliderId && p.brightnessSlider) realValue = p.brightnessSlider->value;
    if (id == kPreviewScaleSliderId && p.scaleSlider) realValue = p.scaleSlider->value;
    const PreviewCommandEffect effect = applyPreviewCommand(p.state, id, lParam, realValue);
    if (!effect.handled) return false;
    renderPreview(p, effect.waitCursor);
    // A centre drag moves both sliders and a slider command sets its own one, always in full-size
    // pixels.
    if (effect.setRowSlider && p.rowSlider) p.rowSlider->setValue(static_cast<float>(effect.rowSlider));
    if (effect.setColumnSlider && p.columnSlider) p.columnSlider->setValue(static_cast<float>(effect.columnSlider));
    if (effect.setViewControls) {
        // After Reset these values come from the context, so the controls agree with what was just
        // rendered.
        if (p.scaleSlider) p.scaleSlider->setValue(p.state.context.settings.scale);
        if (p.brightnessSlider) p.brightnessSlider->setValue(p.state.context.settings.brightness);
        if (p.colorBox) p.colorBox->setColor(RGB(255, 255, 255));
    }
    repaint(p);
    return true;
}

void beginFastDrag(EditorPreview& p) {
    beginFastDrag(p.state);
    // Nothing is repainted here: the header now says 160 x 120, but the pixels keep their 320 x
    // 240 layout until the next command renders. A clipboard picture on show keeps its own header.
    if (!p.clipboardShown) showOwnPicture(p);
}

void endFastDrag(EditorPreview& p) {
    // Returning here saves a render and a repaint when a drag ends that never went to half size.
    if (!p.state.fastDrag) return;
    endFastDrag(p.state);
    // The header returns to full size before the repaint, and the render refills the buffer with
    // 960-byte rows to match it.
    if (!p.clipboardShown) showOwnPicture(p);
    renderPreview(p, false);
    repaint(p);
}

void showClipboardPicture(EditorPreview& p) {
    if (p.clipboardShown) return;
    // Opening fails while another window holds the clipboard open. The rendering then stays on
    // show, and showRendering has nothing to undo.
    if (!OpenClipboard(p.window)) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    uint8_t* copy = nullptr;
    DibLayout layout = {};
    // The handle belongs to the clipboard and may not be used after CloseClipboard, so the picture
    // is copied before that.
    if (HANDLE data = GetClipboardData(CF_DIB)) {
        const size_t size = GlobalSize(data);
        if (const auto* bytes = static_cast<const uint8_t*>(GlobalLock(data))) {
            // Only a bitmap whose rows lie inside the block is drawn.
            if (describeDib(bytes, size, layout)) {
                // The whole block is copied, so pixelOffset, measured from the start of the
                // original, also holds in the copy.
                copy = static_cast<uint8_t*>(std::malloc(size));
                if (copy) std::memcpy(copy, bytes, size);
            }
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    // One test covers a clipboard without a bitmap, a block describeDib rejects and a failed
    // allocation.
    if (!copy) {
        MessageBeep(MB_ICONWARNING);
        return;
    }
    p.clipboardCopy = copy;
    p.clipboardShown = true;
    p.shownHeader = reinterpret_cast<const BITMAPINFO*>(copy);
    p.shownPixels = copy + layout.pixelOffset;
    p.shownWidth = layout.width;
    p.shownHeight = layout.height < 0 ? -layout.height : layout.height;
    // A clipboard bitmap's colour table holds RGB values, not indices into the editor's palette.
    p.shownColorUse = DIB_RGB_COLORS;
    repaint(p);
}

void showRendering(EditorPreview& p) {
    if (!p.clipboardShown) return;
    p.clipboardShown = false;
    // Points the shown fields back to the rendering, at its present full or half size, before the
    // copy they pointed into is freed.
    showOwnPicture(p);
    std::free(p.clipboardCopy);
    p.clipboardCopy = nullptr;
    repaint(p);
}
