// The slider's decisions, free of any window: how a knob position maps to a
// value and back (linear or square law), clamping, where the knob is drawn,
// which clicks open the value dialog, what a notification carries, how the
// value is shown and how a typed value is read. The Win32 slider
// (slider_win32.h) only calls these.
#pragma once

#include <cstdint>
#include <string>

// The value of the most recent user change of any slider (a drag step or the
// value dialog). A parent reads it while it handles the slider's WM_COMMAND,
// whose lParam carries only the value truncated to an integer.
extern float lastSliderValue;

// How a knob fraction f (0 at the left or top end, 1 at the other) maps to a
// value in [m, M]: linear m + (M - m) f, or square law m + (M - m) f^2, which
// gives the lower part of the range most of the track.
enum class SliderResponse { linear, squareLaw };

// How a labelled slider shows its value: "%.2f" or the truncated "%d".
enum class SliderDisplay { real, integer };

// The knob's apex travels from 5 pixels in to 5 pixels before the far end.
constexpr int kSliderEndMargin = 5;
// Labelled sliders draw their track on row 13, under the caption row; a
// click at y <= 13 is on the caption and opens the value dialog.
constexpr int kLabelledTrackRow = 13;
// Longest caption a slider keeps (plus the terminating zero).
constexpr int kSliderLabelMax = 63;

// The knob's travel for a window `length` pixels long along the track.
uint16_t sliderTrackLength(int16_t length);

// v below m or not a number gives m; above M gives M.
float clampSliderValue(float v, float m, float M);

// Fraction of the track for value v, and value at fraction f.
double linearFraction(double v, double m, double M);
double linearValue(double f, double m, double M);
double squareLawFraction(double v, double m, double M);
double squareLawValue(double f, double m, double M);
double sliderFraction(SliderResponse response, double v, double m, double M);
double sliderValueAt(SliderResponse response, double f, double m, double M);

// Offset of the knob's apex from the track's origin for a fraction: the
// fraction of `trackLength`, truncated. A fraction that is not a number (an
// empty range) puts the knob at the start.
int knobOffset(double fraction, uint16_t trackLength);

// One drag step: the cursor's coordinate c along the track (client
// coordinates, taken as 16 bits) gives the knob offset, pinned to the track,
// and the fraction rounded to single precision.
int dragOffset(int16_t c, uint16_t trackLength);
float dragFraction(int16_t c, uint16_t trackLength);

// A labelled slider's click: on the caption row (opens the value dialog)
// or below it (starts a drag). y is the high word of the click's lParam.
bool isCaptionClick(int16_t y);

// The lParam of a slider's WM_COMMAND: the value truncated towards zero.
int32_t notifiedSliderValue(float v);
// A user change: keeps the exact value in lastSliderValue and returns the
// lParam to send.
int32_t recordSliderChange(float v);

// The value as the value dialog shows it (minimum, maximum, value fields):
// "%.2f" for the real kinds, "%d" of the truncated value for the integer ones.
// Written without the C library's locale, so it always uses a point.
std::string formatSliderNumber(SliderDisplay display, float v);
// A labelled slider's face: the caption, a blank and the formatted value.
std::string sliderFaceText(SliderDisplay display, const std::string& caption, float v);

// The value dialog's reading of a typed number: leading blanks skipped, then
// an optional sign, digits with an optional decimal point and an optional
// exponent; the longest valid prefix counts and the rest is ignored; no
// valid prefix gives 0. The result is rounded to single precision (huge
// numbers become infinities, which the slider then clamps).
float readSliderNumber(const std::string& text);

// A caption cut to what a slider keeps.
std::string sliderLabelText(const std::string& caption);
