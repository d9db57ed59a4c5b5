/*
 * Keeps a titled GDI window showing the filtered image, and draws shown pixels into a device
 * context the caller supplies. Opening registers the window class if needed and hands the image
 * pointer to CreateWindowExA; WM_CREATE stores it in the window's user data, where each WM_PAINT
 * finds it. The window keeps no copy of the pixels, so a repaint shows whatever the image holds at
 * that moment. Both drawing paths convert to 32-bit BGRX and share one DIB header.
 */
#include <windows.h>

#include <algorithm>
#include <vector>

#include "pluginhost/host_window.h"
#include "pluginhost/plugin_host.h"

namespace {

const char kHostWindowClass[] = "BeamforgeHostWindow";
// The window's client area at most, so it fits on a small screen.
constexpr int kMaxClientWidth = 960;
constexpr int kMaxClientHeight = 680;

// A top-down 32-bit DIB of `width` x `height` pixels.
BITMAPINFO dibHeader(int32_t width, int32_t height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // The negative height makes the first row in memory the top one; a positive height would turn
    // the picture upside down.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    // Four bytes a pixel give every row the four-byte alignment a DIB needs, so the buffers carry
    // no row padding.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// The image as BGRX bytes: RGB from the first three planes, gray from one.
std::vector<uint8_t> imageToBgrx(const HostImage& image) {
    std::vector<uint8_t> bgrx(static_cast<size_t>(image.width) * image.height * 4);
    const size_t count = static_cast<size_t>(image.width) * image.height;
    for (size_t i = 0; i < count && image.planes > 0; ++i) {
        const uint8_t* px = image.pixels.data() + i * image.planes;
        const bool color = image.planes >= 3;
        // A DIB stores blue first: RGB 10, 20, 30 becomes 30, 20, 10, 0.
        bgrx[i * 4 + 0] = color ? px[2] : px[0];
        bgrx[i * 4 + 1] = color ? px[1] : px[0];
        bgrx[i * 4 + 2] = px[0];
    }
    return bgrx;
}

void paintImage(HWND window, HDC dc) {
    RECT client;
    GetClientRect(window, &client);
    const HostImage* image = reinterpret_cast<const HostImage*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    // An image set through setImageMemory has an empty pixel vector, so only the gray background
    // appears for it.
    if (!image || image->width <= 0 || image->height <= 0 || image->pixels.empty()) return;
    const std::vector<uint8_t> bgrx = imageToBgrx(*image);
    BITMAPINFO info = dibHeader(image->width, image->height);
    SetStretchBltMode(dc, HALFTONE);
    // HALFTONE stretching needs the brush origin set again after the mode is chosen, or its
    // pattern may be misaligned.
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, image->width, image->height, bgrx.data(), &info,
                  DIB_RGB_COLORS, SRCCOPY);
}

LRESULT CALLBACK hostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // This runs inside CreateWindowExA, so the pointer is in place before the first paint.
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return 0;
    }
    case WM_ERASEBKGND: return 1;  // the paint covers the whole client area
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint also validates the update region; without it Windows would keep sending
        // WM_PAINT.
        HDC dc = BeginPaint(window, &ps);
        paintImage(window, dc);
        EndPaint(window, &ps);
        return 0;
    }
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

bool registerHostWindowClass(HINSTANCE instance) {
    WNDCLASSA existing;
    // Registering the same class name twice fails, so a second window reuses the first
    // registration.
    if (GetClassInfoA(instance, kHostWindowClass, &existing)) return true;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = hostWindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kHostWindowClass;
    return RegisterClassA(&wc) != 0;
}

}  // namespace

intptr_t openHostWindow(const HostImage* image, const char* title) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (!image || !registerHostWindowClass(instance)) return 0;
    // The image scaled down to fit, keeping its proportions.
    int width = std::max(1, image->width), height = std::max(1, image->height);
    // The 1.0 keeps small images from being enlarged. For 1920 x 1080 the ratios are 0.5 and about
    // 0.63, so 0.5 wins and the client area is 960 x 540.
    const double shrink = std::min({1.0, static_cast<double>(kMaxClientWidth) / width,
                                    static_cast<double>(kMaxClientHeight) / height});
    RECT frame = {0, 0, std::max(1, static_cast<int>(width * shrink)), std::max(1, static_cast<int>(height * shrink))};
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    // Grows the rectangle by caption and borders, so that the client area gets the computed size.
    // Its left and top turn negative, hence the differences below.
    AdjustWindowRect(&frame, style, FALSE);
    HWND window = CreateWindowExA(0, kHostWindowClass, title, style, 0, 0, frame.right - frame.left,
                                  frame.bottom - frame.top, nullptr, nullptr, instance,
                                  const_cast<HostImage*>(image));
    if (!window) return 0;
    ShowWindow(window, SW_SHOWNORMAL);
    // Paints at once by calling the window procedure directly, without waiting for a message loop.
    UpdateWindow(window);
    return reinterpret_cast<intptr_t>(window);
}

void refreshHostWindow(intptr_t window) {
    if (!window) return;
    // Must come before UpdateWindow, which does nothing when no area is marked for repainting.
    InvalidateRect(reinterpret_cast<HWND>(window), nullptr, FALSE);
    UpdateWindow(reinterpret_cast<HWND>(window));
}

void closeHostWindow(intptr_t window) {
    // DestroyWindow works only on the thread that created the window.
    if (window) DestroyWindow(reinterpret_cast<HWND>(window));
}

bool drawShownPixels(void* deviceContext, const ShownPixels& shown, int32_t row, int32_t column) {
    HDC dc = static_cast<HDC>(deviceContext);
    if (!dc) return false;
    // An empty picture counts as drawn.
    if (shown.width <= 0 || shown.height <= 0) return true;
    std::vector<uint8_t> bgrx(static_cast<size_t>(shown.width) * shown.height * 4);
    for (size_t i = 0; i < bgrx.size() / 4; ++i) {
        bgrx[i * 4 + 0] = shown.rgb[i * 3 + 2];
        bgrx[i * 4 + 1] = shown.rgb[i * 3 + 1];
        bgrx[i * 4 + 2] = shown.rgb[i * 3 + 0];
    }
    BITMAPINFO info = dibHeader(shown.width, shown.height);
    // Draws at one to one, without scaling. The call returns the number of scan lines set, so zero
    // means failure.
    return SetDIBitsToDevice(dc, column, row, static_cast<DWORD>(shown.width), static_cast<DWORD>(shown.height), 0, 0,
                             0, static_cast<UINT>(shown.height), bgrx.data(), &info, DIB_RGB_COLORS) != 0;
}
