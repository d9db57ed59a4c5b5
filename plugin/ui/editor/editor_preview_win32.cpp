// A stand-in for the editor preview until it renders: the "Preview:" group
// box, a black 320 x 240 picture window of class "PreviewWnd" (id 320) and
// the clipboard button. It receives every render request of the editor and
// answers none of the view commands. editor_preview.h is the whole seam.
#include <new>

#include "../../host/module_state.h"
#include "../../resources/resource_ids.h"
#include "editor_preview.h"
#include "lens_editor.h"

struct EditorPreview {
    HWND window = nullptr;
    int renderRequests = 0;
};

namespace {

constexpr const char* kPreviewClassName = "PreviewWnd";

HINSTANCE moduleInstance() { return static_cast<HINSTANCE>(gModuleInstance); }

bool registerPreviewClass(HINSTANCE instance) {
    WNDCLASSA existing;
    if (GetClassInfoA(instance, kPreviewClassName, &existing)) return true;
    WNDCLASSA wc{};
    wc.style = CS_BYTEALIGNCLIENT;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kPreviewClassName;
    return RegisterClassA(&wc) != 0;
}

void placeShown(HWND dialog, int id, int x, int y, int w, int h) {
    SetWindowPos(GetDlgItem(dialog, id), nullptr, x, y, w, h, SWP_NOZORDER | SWP_SHOWWINDOW);
}

}  // namespace

EditorPreview* createEditorPreview(LensEditor& editor, int& status) {
    status = 0;
    auto* preview = new (std::nothrow) EditorPreview;
    if (!preview) {
        status = -1;
        return nullptr;
    }
    HWND dialog = editor.dialog;
    placeShown(dialog, IDC_PREVIEW_GROUP, 16, 4, 349, 322);
    placeShown(dialog, IDC_CLIPBOARD_BUTTON, 319, 275, 28, 26);
    HINSTANCE instance = moduleInstance();
    if (registerPreviewClass(instance)) {
        preview->window = CreateWindowExA(0, kPreviewClassName, "", WS_CHILD | WS_VISIBLE, 26, 19, 320, 240, dialog,
                                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPreviewWindowId)), instance,
                                          nullptr);
    }
    if (!preview->window) status = -7;
    return preview;
}

void destroyEditorPreview(EditorPreview* preview) {
    if (!preview) return;
    if (preview->window) DestroyWindow(preview->window);
    UnregisterClassA(kPreviewClassName, moduleInstance());
    delete preview;
}

void previewLensChanged(EditorPreview& preview, bool) { preview.renderRequests += 1; }

bool previewCommand(EditorPreview&, int, LPARAM) { return false; }

void beginFastDrag(EditorPreview&) {}
void endFastDrag(EditorPreview&) {}
void showClipboardPicture(EditorPreview&) {}
void showRendering(EditorPreview&) {}

HPALETTE createEditorPalette() { return nullptr; }
