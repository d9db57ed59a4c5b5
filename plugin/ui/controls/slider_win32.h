// The slider control: a child window of class "WinSlider" with a straight
// track and a triangular knob and, in its labelled kinds, a caption and the
// current value above the track. The user drags anywhere on the track area;
// on a labelled slider a click on the caption row (y <= 13) opens the
// "Slider Control" dialog (resource IDD_SLIDER_VALUE) to type a value.
//
// Kinds (the one class hierarchy of the user interface):
//   HorizontalSlider      unlabelled, linear, knob under a track on row d
//   VerticalSlider        unlabelled, linear, track down the left edge
//   LabelledSlider        caption + "%.2f", linear
//   LabelledSquareSlider  caption + "%.2f", square law (value m + (M-m) f^2)
//   IntegerSlider         caption + "%d" of the truncated value, linear
//   IntegerSquareSlider   caption + "%d", square law
//
// How a dialog uses one (all on the user-interface thread):
//   registerSliderClass(instance);              // once, before the first slider
//   auto* s = new (std::nothrow) LabelledSquareSlider(dialog, 400, POINTS{x, y},
//                                                     POINTS{130, 22}, "Brightness:");
//   if (!s) -> -1;  if (s->status != 0) -> s->status (-7: no window)
//   s->minimum = 0.1f; s->maximum = 500.0f;     // range: written directly, never empty
//   s->enabled = 1;                             // 0 after creation: greyed track only
//   s->setBackground(GetSysColor(COLOR_BTNFACE));
//   s->setValue(100.0f);                        // clamps (NaN -> minimum), repaints, sends nothing
//   ... s->value is the current value at any time ...
//   delete s;                                   // destroys the window
//   unregisterSliderClass(instance);            // when the dialog closes
// Unlabelled kinds: HorizontalSlider(parent, id, position, size, d) with the
// track on row d and the knob below it (the labelled kinds use d = 13), and
// VerticalSlider(parent, id, position, size, d), where d has no effect.
// After changing `enabled`, a label (setLabel) or the range, repaint the
// slider: InvalidateRect(s->window, nullptr, TRUE).
//
// Notifications to the parent, all with SendMessage (handled before the
// slider goes on):
//   WM_COMMAND     wParam = id, lParam = trunc(value), after every change the
//                  user makes (each drag step that moves the knob, and OK of
//                  the value dialog); the exact value is in lastSliderValue
//                  (slider_values.h) at that moment, and in s->value.
//   UM_DRAG_BEGIN  wParam = id, lParam = mouse position, when the left button
//                  goes down in the slider, before anything else happens.
//   UM_DRAG_END    wParam = id, lParam = mouse position, when that press ends
//                  (the button comes up, or the slider loses the mouse capture).
// Both drag messages come for every press, also on a disabled slider.
// setValue from code sends nothing.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "plugin/ui/controls/slider_values.h"
#include "plugin/ui/controls/ui_messages_win32.h"

#define SLIDER_CLASS_NAME "WinSlider"

// Registers "WinSlider" (and creates the grey pen of disabled sliders) for
// `instance`, whose resources must hold the "Slider Control" dialog. Returns
// 1 when the class is registered (also when it already was), 0 on failure.
int registerSliderClass(HINSTANCE instance);
// Unregisters "WinSlider": 1 on success, 0 on failure. While sliders of the
// class still exist (a nested dialog closing inside the one that registered
// first) the class and the grey pen stay, and the call returns 0.
int unregisterSliderClass(HINSTANCE instance);

// Drawing parts.
class SliderTrack {
public:
    SliderTrack(int16_t x, int16_t y, int16_t span) : origin{x, y}, span(span) {}
    virtual ~SliderTrack() = default;
    virtual void drawTrack(HDC dc) const = 0;
    POINTS origin;
    int16_t span;
};
class HorizontalTrack : public SliderTrack {
public:
    using SliderTrack::SliderTrack;
    void drawTrack(HDC dc) const override;
};
class VerticalTrack : public SliderTrack {
public:
    using SliderTrack::SliderTrack;
    void drawTrack(HDC dc) const override;
};

class SliderKnob {
public:
    SliderKnob(int16_t x, int16_t y) : origin{x, y} {}
    virtual ~SliderKnob() = default;
    // A closed triangle whose apex is p pixels along the track from origin.
    virtual void drawKnob(HDC dc, int p) const = 0;
    POINTS origin;
};
class HorizontalKnob : public SliderKnob {  // points up at the track above it
public:
    using SliderKnob::SliderKnob;
    void drawKnob(HDC dc, int p) const override;
};
class VerticalKnob : public SliderKnob {  // points left at the track
public:
    using SliderKnob::SliderKnob;
    void drawKnob(HDC dc, int p) const override;
};

struct SliderLabel {
    POINTS origin{0, 0};
    char text[kSliderLabelMax + 1] = {};
};

class Slider {
public:
    virtual ~Slider();
    Slider(const Slider&) = delete;
    Slider& operator=(const Slider&) = delete;

    virtual double valueToFraction(double v) const;  // linear
    virtual double fractionToValue(double f) const;  // linear
    virtual void paint(HDC dc) = 0;
    // The left button went down at lParam (client coordinates).
    virtual void onButtonDown(LPARAM lParam) = 0;

    // Clamps v into [minimum, maximum] (NaN gives minimum), stores it and
    // repaints at once. Sends no notification.
    void setValue(float v);
    // Erase the window with a solid brush of this colour from now on.
    void setBackground(COLORREF color);

    POINTS windowPos;         // top-left corner in the parent's client area
    int status = 0;           // 0, or -7 when the window could not be created
    HWND window = nullptr;
    int id;                   // child id and wParam of every notification
    int enabled = 0;          // 0: greyed track only, clicks ignored
    std::unique_ptr<SliderKnob> knob;
    std::unique_ptr<SliderTrack> track;
    HBRUSH background = nullptr;
    int16_t length;           // size along the track
    int16_t breadth;          // size across it
    uint16_t trackLength;     // length - 10: the knob's travel in pixels
    float minimum = 0.0f;
    float maximum = 100.0f;
    float value = 0.0f;

protected:
    // Sets the fields, creates the white brush and the hidden child window
    // and shows it; `status` tells whether that worked.
    Slider(HWND parent, int id, POINTS position, POINTS size, bool vertical);
    // Knob offset along the track for the current value.
    int knobPosition() const;
    // Track, and knob when enabled.
    void drawUnlabelled(HDC dc) const;
    // The polling drag: follows the cursor until the button comes up.
    void dragKnob(bool vertical);
    // Tells the parent about a user change of the value.
    void notifyChange();

private:
    friend LRESULT CALLBACK sliderWindowProc(HWND, UINT, WPARAM, LPARAM);
    bool pressed = false;  // between UM_DRAG_BEGIN and UM_DRAG_END
    void endPress(LPARAM position);
};

class HorizontalSlider : public Slider {
public:
    HorizontalSlider(HWND parent, int id, POINTS position, POINTS size, int16_t d);
    void paint(HDC dc) override;
    void onButtonDown(LPARAM lParam) override;
};

class VerticalSlider : public Slider {
public:
    VerticalSlider(HWND parent, int id, POINTS position, POINTS size, int16_t d);
    void paint(HDC dc) override;
    void onButtonDown(LPARAM lParam) override;
};

class LabelledSlider : public HorizontalSlider {
public:
    LabelledSlider(HWND parent, int id, POINTS position, POINTS size, const char* caption);
    void paint(HDC dc) override;             // drawFace
    void onButtonDown(LPARAM lParam) override;  // caption click or drag
    virtual void drawFace(HDC dc);
    virtual std::string formatValue() const;
    virtual std::string formatMinimum() const;
    virtual std::string formatMaximum() const;
    // Keeps at most 63 characters of the caption. Repaint afterwards.
    void setLabel(const char* text);
    const char* caption() const { return label.text; }

    SliderLabel label;

protected:
    // The unlabelled steps, then caption and value when enabled.
    void drawFaceAs(HDC dc, SliderDisplay display);
};

class LabelledSquareSlider : public LabelledSlider {
public:
    using LabelledSlider::LabelledSlider;
    double valueToFraction(double v) const override;
    double fractionToValue(double f) const override;
};

class IntegerSlider : public LabelledSlider {
public:
    using LabelledSlider::LabelledSlider;
    void drawFace(HDC dc) override;
    std::string formatValue() const override;
    std::string formatMinimum() const override;
    std::string formatMaximum() const override;
};

class IntegerSquareSlider : public IntegerSlider {
public:
    using IntegerSlider::IntegerSlider;
    double valueToFraction(double v) const override;
    double fractionToValue(double f) const override;
};
