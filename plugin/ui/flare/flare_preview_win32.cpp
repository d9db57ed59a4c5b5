#include "plugin/ui/flare/flare_preview_win32.h"

#include <windowsx.h>

#include "plugin/host/module_state.h"
#include "plugin/resources/resource_ids.h"
#include "plugin/ui/controls/window_class_win32.h"
#include "plugin/ui/flare/coordinates_dialog_win32.h"
#include "plugin/ui/flare/flare_preview_model.h"

namespace {

const char kPreviewClass[] = "PsPreview";

// One preview at a time.
FlarePreview gPreview;
HDC gPreviewDC = nullptr;  // the window's own device context (CS_OWNDC)

void paintPreview(HWND window) {
    if (!gFilterRecord || !repaintFlarePreview(gPreview, *gFilterRecord, gPreviewDC)) {
        // No valid preview buffers (or the host could not show them): a
        // plain grey area instead of pixels nobody may read.
        RECT client;
        GetClientRect(window, &client);
        HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
        FillRect(gPreviewDC, &client, grey);
        DeleteObject(grey);
    }
    ValidateRect(window, nullptr);
}

LRESULT CALLBACK previewWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        const FlarePreviewArguments* a = static_cast<const FlarePreviewArguments*>(create->lpCreateParams);
        gPreview = makeFlarePreview(*gFilterRecord, *a->context, *a->lens, create->cx, create->cy, a->ready);
        gPreviewDC = GetDC(window);
        // Creation and the other non-client messages keep their default
        // processing, so the window gets its border and client area.
        return DefWindowProcA(window, message, wParam, lParam);
    }
    case WM_PAINT: paintPreview(window); return 0;
    case WM_ERASEBKGND: return 1;  // every paint covers the client area
    case WM_LBUTTONDOWN:
        if (GetKeyState(VK_MENU) < 0) {
            if (runCoordinatesDialog(GetParent(window), *gPreview.context)) repaintFlarePreviewWindow(window);
            return 0;
        }
        SetFocus(window);  // so the arrow keys nudge what was just placed
        SetCapture(window);
        previewButtonDown(gPreview, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        repaintFlarePreviewWindow(window);
        return 0;
    case WM_MOUSEMOVE:
        if (previewPointerMove(gPreview, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))) repaintFlarePreviewWindow(window);
        return 0;
    case WM_LBUTTONUP:
        ReleaseCapture();
        previewButtonUp(gPreview);
        return 0;
    case WM_CAPTURECHANGED:
        // The button-up may never come once another window has the mouse.
        previewButtonUp(gPreview);
        return 0;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_LEFT: previewArrowKey(gPreview, ArrowKey::left); break;
        case VK_UP: previewArrowKey(gPreview, ArrowKey::up); break;
        case VK_RIGHT: previewArrowKey(gPreview, ArrowKey::right); break;
        case VK_DOWN: previewArrowKey(gPreview, ArrowKey::down); break;
        default: return 0;
        }
        repaintFlarePreviewWindow(window);
        return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;  // the dialog passes the arrow keys on
    case WM_DESTROY:
        gPreview = FlarePreview{};
        gPreviewDC = nullptr;
        return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

bool registerPreviewClass(HINSTANCE instance) {
    WindowClass preview = {kPreviewClass, previewWindowProc, CS_OWNDC};
    preview.arrowCursor = false;  // no class cursor of its own
    return registerWindowClass(instance, preview) != WindowClassRegistration::failed;
}

}  // namespace

HWND createFlarePreview(HWND dialog, const RECT& rect, const FlarePreviewArguments& arguments) {
    HINSTANCE instance = static_cast<HINSTANCE>(gModuleInstance);
    if (!gFilterRecord || !registerPreviewClass(instance)) return nullptr;
    HWND window = CreateWindowExA(0, kPreviewClass, "", WS_CHILD | WS_BORDER | WS_GROUP | WS_TABSTOP, rect.left,
                                  rect.top, rect.right - rect.left, rect.bottom - rect.top, dialog,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_FLARE_PREVIEW)), instance,
                                  const_cast<FlarePreviewArguments*>(&arguments));
    if (!window) return nullptr;
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    return window;
}

void repaintFlarePreviewWindow(HWND preview) {
    if (!preview) return;
    InvalidateRect(preview, nullptr, FALSE);
    UpdateWindow(preview);
}
