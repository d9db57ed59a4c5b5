#include "plugin/ui/flare/about_box_win32.h"

#include "plugin/host/module_state.h"
#include "plugin/resources/resource_ids.h"

namespace {

// The window's size on screen, whatever the template says.
constexpr int kAboutSize = 318;

// The picture, read in place from the module's resources and kept for as
// long as the module is loaded.
const BITMAPINFOHEADER* gAboutHeader = nullptr;
const void* gAboutPixels = nullptr;

void loadAboutPicture() {
    if (gAboutHeader) return;
    HINSTANCE instance = static_cast<HINSTANCE>(gModuleInstance);
    HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(IDB_ABOUT), reinterpret_cast<LPCSTR>(RT_BITMAP));
    HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    const void* locked = loaded ? LockResource(loaded) : nullptr;
    if (!locked || SizeofResource(instance, found) < sizeof(BITMAPINFOHEADER)) return;
    gAboutHeader = static_cast<const BITMAPINFOHEADER*>(locked);
    // 24 bits per pixel, no colour table: the pixels follow the header.
    gAboutPixels = reinterpret_cast<const uint8_t*>(locked) + gAboutHeader->biSize;
}

void paintAboutPicture(HWND dialog) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    if (gAboutHeader) {
        const int width = gAboutHeader->biWidth;
        const int height = gAboutHeader->biHeight < 0 ? -gAboutHeader->biHeight : gAboutHeader->biHeight;
        SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                          static_cast<UINT>(height), gAboutPixels, reinterpret_cast<const BITMAPINFO*>(gAboutHeader),
                          DIB_RGB_COLORS);
    }
    EndPaint(dialog, &ps);
}

INT_PTR CALLBACK aboutBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        const int left = (GetSystemMetrics(SM_CXSCREEN) - kAboutSize) / 2;
        const int top = (GetSystemMetrics(SM_CYSCREEN) - kAboutSize) / 2;
        SetWindowPos(dialog, nullptr, left, top, kAboutSize, kAboutSize, SWP_NOZORDER | SWP_NOACTIVATE);
        loadAboutPicture();
        return TRUE;
    }
    case WM_PAINT: paintAboutPicture(dialog); return TRUE;
    case WM_COMMAND:
        // The hidden OK button, which Enter presses. Escape's cancel is
        // left to the default processing, which does not close the box.
        if (LOWORD(wParam) != IDC_ABOUT_OK) return FALSE;
        EndDialog(dialog, 1);
        return TRUE;
    case WM_LBUTTONUP: EndDialog(dialog, 1); return TRUE;
    case WM_DESTROY: return TRUE;
    default: return FALSE;
    }
}

}  // namespace

void runAboutBox(HWND owner) {
    DialogBoxParamA(static_cast<HINSTANCE>(gModuleInstance), MAKEINTRESOURCEA(IDD_ABOUT), owner, aboutBoxProc, 0);
}
