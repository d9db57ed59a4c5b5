// A window with a slider of each kind and two colour boxes, for driving the
// controls with real input under Wine. Every notification is printed on
// stdout, one line each, so a test can check what the parent was told:
//   control ID X Y W H          where each control sits (screen coordinates)
//   begin ID X Y / end ID X Y   UM_DRAG_BEGIN / UM_DRAG_END (client coordinates)
//   command ID LPARAM LAST      a slider's WM_COMMAND and lastSliderValue
//   color ID 0xBBGGRR custom0 0xBBGGRR   a colour box's WM_COMMAND, and the
//                               first custom colour of the chooser
// The program ends when its window is closed, or after two minutes.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "plugin/ui/controls/color_box_win32.h"
#include "plugin/ui/controls/slider_win32.h"

namespace {

// Sliders have ids below kColor and colour boxes have ids from kColor up; the window procedure
// tells their WM_COMMAND messages apart by that alone.
constexpr int kHorizontal = 601, kVertical = 602, kLinear = 603, kSquare = 604, kInteger = 605,
              kIntegerSquare = 606, kDisabled = 607, kColor = 2001, kColorOff = 2002,
              kColor2 = 2003;

// These vectors own the controls until WM_DESTROY clears them. Growth moves the pointers and not
// the controls, so a Slider* from addSlider stays valid until then.
std::vector<std::unique_ptr<Slider>> sliders;
std::vector<std::unique_ptr<ColorBox>> boxes;

void say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    // Output to a pipe is buffered in blocks; without the flush a waiting test would not see a
    // line when the event happens.
    std::fflush(stdout);
}

void place(HWND window, int id) {
    RECT r;
    GetWindowRect(window, &r);
    say("control %d %ld %ld %ld %ld\n", id, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Builds a slider of type Kind, passing args on after the parent and id. A slider with a nonzero
// status is reported and returned without its range or value, but it stays in the list, so the
// result is never null.
template <class Kind, class... Args>
Slider* addSlider(HWND parent, int id, float minimum, float maximum, float value, Args... args) {
    sliders.push_back(std::make_unique<Kind>(parent, id, args...));
    Slider* s = sliders.back().get();
    if (s->status != 0) {
        say("error slider %d status %d\n", id, s->status);
        return s;
    }
    s->minimum = minimum;
    s->maximum = maximum;
    s->enabled = 1;
    s->setBackground(GetSysColor(COLOR_BTNFACE));
    s->setValue(value);
    return s;
}

void createControls(HWND parent, HINSTANCE instance) {
    // The window classes are registered before any control is created. A failure is printed and
    // the program goes on, so a test has to look for "error" lines.
    if (!registerSliderClass(instance) || !registerColorBoxClass(instance)) say("error register\n");
    // The explicit int16_t matters because make_unique receives the deduced argument types and not
    // a bare int.
    addSlider<HorizontalSlider>(parent, kHorizontal, 0.0f, 100.0f, 0.0f, POINTS{10, 10}, POINTS{200, 12}, int16_t(0));
    addSlider<VerticalSlider>(parent, kVertical, 0.0f, 100.0f, 0.0f, POINTS{230, 10}, POINTS{12, 150}, int16_t(0));
    addSlider<LabelledSlider>(parent, kLinear, 0.0f, 100.0f, 50.0f, POINTS{10, 30}, POINTS{200, 22}, "Linear:");
    addSlider<LabelledSquareSlider>(parent, kSquare, 0.1f, 500.0f, 100.0f, POINTS{10, 60}, POINTS{130, 22},
                                    "Brightness:");
    addSlider<IntegerSlider>(parent, kInteger, 0.0f, 100.0f, 7.9f, POINTS{10, 90}, POINTS{200, 22}, "Count:");
    addSlider<IntegerSquareSlider>(parent, kIntegerSquare, 1.0f, 100.0f, 25.0f, POINTS{10, 120}, POINTS{200, 22},
                                   "Sides:");
    Slider* off = addSlider<LabelledSlider>(parent, kDisabled, 0.0f, 100.0f, 30.0f, POINTS{10, 150}, POINTS{200, 22},
                                            "Disabled:");
    // addSlider enables what it builds, so the disabled slider has to be switched off afterwards.
    off->enabled = 0;

    boxes.push_back(std::make_unique<ColorBox>(parent, kColor, POINTS{260, 10}, RGB(255, 0, 0)));
    boxes.back()->setLabel("Color:");
    boxes.push_back(std::make_unique<ColorBox>(parent, kColorOff, POINTS{260, 60}, RGB(0, 0, 255)));
    boxes.back()->setLabel("Off:");
    boxes.back()->enabled = 0;
    boxes.push_back(std::make_unique<ColorBox>(parent, kColor2, POINTS{260, 110}, RGB(0, 128, 0)));
    boxes.back()->setLabel("Color 2:");
    for (auto& box : boxes) {
        if (box->status != 0) say("error colour box %d status %d\n", box->id, box->status);
        box->setBackground(GetSysColor(COLOR_BTNFACE));
    }

    // Places are printed once all controls exist, so the list comes out in one block ahead of
    // "ready".
    for (auto& s : sliders) place(s->window, s->id);
    for (auto& box : boxes) place(box->window, box->id);
}

LRESULT CALLBACK probeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_DRAG_BEGIN:
        // The casts through short keep the sign when the pointer is left of or above the client
        // area: 0xFFFB prints as -5, not 65531.
        say("begin %d %d %d\n", int(wParam), int(short(LOWORD(lParam))), int(short(HIWORD(lParam))));
        return 0;
    case UM_DRAG_END:
        say("end %d %d %d\n", int(wParam), int(short(LOWORD(lParam))), int(short(HIWORD(lParam))));
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) >= kColor) {
            say("color %d 0x%06lx custom0 0x%06lx\n", int(LOWORD(wParam)), static_cast<unsigned long>(lParam),
                static_cast<unsigned long>(customColors[0]));
        } else {
            say("command %d %ld %.6g\n", int(LOWORD(wParam)), static_cast<long>(lParam), double(lastSliderValue));
        }
        return 0;
    // The timer set in main shares the path of WM_CLOSE, so a run that is never closed still ends
    // through WM_DESTROY with its final line.
    case WM_TIMER:
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        // The controls are released before their classes, because Windows refuses to unregister a
        // class that still has windows. The results are printed so that a test can check them.
        sliders.clear();
        boxes.clear();
        say("unregister slider %d colorbox %d\n", unregisterSliderClass(GetModuleHandleA(nullptr)),
            unregisterColorBoxClass(GetModuleHandleA(nullptr)));
        // Makes GetMessageA return 0, which ends the loop in main.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int main() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = probeWindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A system colour stands in for a brush as its index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "ControlsProbe";
    RegisterClassA(&wc);
    RECT frame = {0, 0, 340, 180};
    // Grows the rectangle from the wanted 340 x 180 client area to the outer window. Left and top
    // become negative, so the size is taken from differences.
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    HWND window = CreateWindowExA(0, "ControlsProbe", "Controls Probe", WS_OVERLAPPEDWINDOW, 40, 40,
                                  frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    if (!window) {
        say("error window\n");
        return 1;
    }
    createControls(window, instance);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    // Tells the test that the controls are placed and the window is shown, so input can start.
    say("ready\n");
    SetTimer(window, 1, 120000, nullptr);
    MSG msg;
    // Comparing with > 0 ends the loop on -1, an error, as well as on 0, the quit message.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
