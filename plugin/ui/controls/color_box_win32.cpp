// The "Colorbox" window: class registration, the window procedure, the
// swatch's painting and the colour chooser.
#include "plugin/ui/controls/color_box_win32.h"

#include <commdlg.h>

#include <cstring>

#include "plugin/ui/controls/window_class_win32.h"

COLORREF customColors[kCustomColorCount] = {};

namespace {

// Set by the call that registers the class and kept when the class is already there; the
// constructor creates its windows with it.
HINSTANCE colorBoxInstance = nullptr;

// Null until WM_CREATE has stored the box, and again once the destructor has cleared it.
ColorBox* colorBoxOf(HWND window) { return reinterpret_cast<ColorBox*>(GetWindowLongPtrA(window, GWLP_USERDATA)); }

void drawFrame(HDC dc, const BoxRect& r) { Rectangle(dc, r.left, r.top, r.right, r.bottom); }

}  // namespace

LRESULT CALLBACK colorBoxWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // lpCreateParams is the `this` that the constructor hands to CreateWindowExA. Later
        // messages find their box through it.
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return 0;
    }
    ColorBox* box = colorBoxOf(window);
    // Some messages arrive before WM_CREATE and others while the destructor destroys the window;
    // neither kind has a box to work on.
    if (!box) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        box->paint(dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(window, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, box->background);
        break;
    }
    case WM_LBUTTONDOWN:
        box->click();
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int registerColorBoxClass(HINSTANCE instance) {
    const WindowClassRegistration registration =
        registerWindowClass(instance, {COLOR_BOX_CLASS_NAME, colorBoxWindowProc});
    if (registration == WindowClassRegistration::failed) return 0;
    // An existing registration keeps the instance stored earlier, so later boxes still name the
    // module that registered the class.
    if (registration == WindowClassRegistration::registered) colorBoxInstance = instance;
    return 1;
}

int unregisterColorBoxClass(HINSTANCE instance) { return UnregisterClassA(COLOR_BOX_CLASS_NAME, instance) ? 1 : 0; }

ColorBox::ColorBox(HWND parent, int id, POINTS position, COLORREF color)
    : id(static_cast<uint16_t>(id)), owner(parent), color(color) {
    background = CreateSolidBrush(RGB(255, 255, 255));
    // The window is created without WS_VISIBLE, because paint() reads the `window` member and that
    // is assigned only when this call returns. ShowWindow below makes it visible.
    window = CreateWindowExA(WS_EX_LEFT, COLOR_BOX_CLASS_NAME, "", WS_CHILD, position.x, position.y, kColorBoxWidth,
                             kColorBoxHeight, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             colorBoxInstance, this);
    if (!window) {
        // `window` stays null here; setColor and the destructor test for that, so a failed box can
        // still be given a colour and deleted.
        status = -7;
        return;
    }
    ShowWindow(window, SW_SHOW);
}

ColorBox::~ColorBox() {
    if (window) {
        // DestroyWindow sends further messages to the window procedure. With the pointer cleared
        // first, they go to the default handling and not to a box that is being destroyed.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
    if (background) DeleteObject(background);
}

void ColorBox::setColor(COLORREF c) {
    color = c;
    if (!window) return;
    // No erase is needed, as the new swatch covers the old one completely. UpdateWindow then
    // paints at once and does not wait for the message queue.
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

void ColorBox::setBackground(COLORREF c) {
    // The new brush is made before the old one is deleted, so a failure leaves the box with a
    // usable background.
    HBRUSH brush = CreateSolidBrush(c);
    if (!brush) return;
    if (background) DeleteObject(background);
    background = brush;
}

void ColorBox::setLabel(const char* text) {
    // strncpy writes no terminating zero when the text has 31 characters or more, so the next line
    // sets it. A null text counts as an empty label.
    std::strncpy(label, text ? text : "", kColorBoxLabelMax);
    label[kColorBoxLabelMax] = '\0';
}

void ColorBox::paint(HDC dc) const {
    RECT client;
    GetClientRect(window, &client);
    const ColorBoxFrames frames = colorBoxFrames(client.bottom);
    if (enabled) {
        HBRUSH brush = CreateSolidBrush(color);
        HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        drawFrame(dc, frames.shadow);
        drawFrame(dc, frames.swatch);
        TextOutA(dc, 0, 0, label, static_cast<int>(std::strlen(label)));
        // The old objects go back into the context first: a brush cannot be deleted properly while
        // it is selected. The stock font needs no deleting.
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBrush);
        DeleteObject(brush);
    } else {
        // No brush is selected and no caption drawn here. An earlier caption disappears only
        // through an erase, so switching a box off needs an invalidation with erasing.
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(160, 160, 160));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        drawFrame(dc, frames.swatch);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
}

void ColorBox::click() {
    if (!enabled) return;
    CHOOSECOLORA chooser = {};
    chooser.lStructSize = sizeof chooser;
    chooser.hwndOwner = owner;
    chooser.rgbResult = color;
    chooser.lpCustColors = customColors;
    // Without CC_RGBINIT the chooser would ignore rgbResult and not start at the current colour.
    chooser.Flags = CC_FULLOPEN | CC_RGBINIT;
    if (!ChooseColorA(&chooser)) return;  // cancelled: nothing changes
    color = chooser.rgbResult;
    // `color` is already updated, so the parent can read it from the box while it handles the
    // message. SendMessageA returns only when the parent is done, and the repaint follows.
    SendMessageA(GetParent(window), WM_COMMAND, id, static_cast<LPARAM>(color));
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}
