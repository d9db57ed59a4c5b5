// What the Lens Editor probes share: lines to the test on standard output,
// and a watch over this thread's top-level windows that reports each one
// as it opens and as it closes.
#pragma once

#include <windows.h>

#include <string>

// Writes one line for the test and flushes it, so the test sees it at once.
void say(const std::string& line);

// "left top right bottom".
std::string rectText(const RECT& r);

// The texts of a window's children that have any, each in brackets, as
// `text` gives them.
std::string childTexts(HWND window, std::string (*text)(HWND));

struct WindowWatch {
    std::string (*kindOf)(HWND);                       // what a new window is reported as
    void (*opened)(HWND, const std::string& kind);     // reports a window that has just opened
    void (*stillOpen)(HWND, const std::string& kind);  // each look at a window still open; may be null
};

// One look at this thread's visible top-level windows: each new one is
// reported through `opened`, each gone since the last look as
// "closed KIND", and every other one is passed to `stillOpen`. Tooltips
// are no dialogs: a tooltip that shows a new text is reported as
// "tooltip TEXT" instead.
void watchWindows(const WindowWatch& watch);
