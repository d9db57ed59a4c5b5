// The colour box: a 60 x 31 child window of class "Colorbox" showing a
// caption and a swatch of its colour; a click opens the system colour
// chooser (ChooseColor) with the shared custom colours, and a confirmed
// colour is reported to the parent.
//
// How a dialog uses one (user-interface thread):
//   registerColorBoxClass(instance);            // once, before the first box
//   auto* box = new (std::nothrow) ColorBox(dialog, 2001, POINTS{x, y}, RGB(255, 255, 255));
//   if (!box) -> -1;  if (box->status != 0) -> box->status (-7: no window)
//   box->setLabel("Color1:");                   // empty after creation
//   box->setBackground(GetSysColor(COLOR_BTNFACE));
//   box->setColor(c);                           // repaints, sends nothing
//   box->enabled = 0;                           // switched off: empty grey frame, clicks ignored
//   InvalidateRect(box->window, nullptr, TRUE); // after changing enabled or the label
//   box->color is the current colour at any time.
//   delete box;                                 // destroys the window
//   unregisterColorBoxClass(instance);          // when the dialog closes
//
// Notification to the parent, with SendMessage, after the user confirms a
// colour in the chooser (nothing when the chooser is cancelled):
//   WM_COMMAND   wParam = id, lParam = the new colour (0x00BBGGRR, red in
//                the low byte); the swatch shows it right after.
#pragma once

#include <windows.h>

#include <cstdint>

#include "plugin/ui/controls/color_box_layout.h"

#define COLOR_BOX_CLASS_NAME "Colorbox"

// The chooser's sixteen custom colours, shared by every colour box and kept
// for as long as the module stays loaded; all black at first.
extern COLORREF customColors[kCustomColorCount];

// Registers "Colorbox": 1 when registered (also when it already was), 0 on
// failure.
int registerColorBoxClass(HINSTANCE instance);
// Unregisters "Colorbox": 1 on success, 0 on failure (boxes still exist).
int unregisterColorBoxClass(HINSTANCE instance);

class ColorBox {
public:
    // Creates the box at `position` in the parent's client area, shown,
    // enabled, white background, empty label.
    ColorBox(HWND parent, int id, POINTS position, COLORREF color);
    ~ColorBox();
    ColorBox(const ColorBox&) = delete;
    ColorBox& operator=(const ColorBox&) = delete;

    // color = c, then repaints the swatch at once. Sends no notification.
    void setColor(COLORREF c);
    // Erase the window with a solid brush of this colour from now on.
    void setBackground(COLORREF c);
    // Keeps at most 31 characters. Repaint afterwards.
    void setLabel(const char* text);

    HWND window = nullptr;
    uint16_t id;
    HWND owner;               // owns the colour chooser
    char label[kColorBoxLabelMax + 1] = {};
    uint32_t enabled = 1;     // 0: switched off
    COLORREF color;
    int status = 0;           // 0, or -7 when the window could not be created
    HBRUSH background = nullptr;

private:
    friend LRESULT CALLBACK colorBoxWindowProc(HWND, UINT, WPARAM, LPARAM);
    void paint(HDC dc) const;
    void click();
};
