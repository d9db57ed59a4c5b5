// The colour box's drawing, free of any window: its fixed size and the two
// rectangles of its swatch. The Win32 colour box (colour_box_win32.h) paints them.
#pragma once

constexpr int kColorBoxWidth = 60;
constexpr int kColorBoxHeight = 31;
// The caption sits on the rows above the swatch.
constexpr int kColorBoxSwatchTop = 13;
// Longest caption a colour box keeps (plus the terminating zero).
constexpr int kColorBoxLabelMax = 31;
// The colour chooser's custom colours.
constexpr int kCustomColorCount = 16;

// A GDI rectangle: right and bottom one past the last column and row.
struct BoxRect {
    int left, top, right, bottom;
};

// The swatch, filled with the colour, and the frame drawn first one pixel
// to the right and below, so the swatch shows a shadow. `bottom` is the
// client rectangle's bottom (31 for the box as created).
struct ColorBoxFrames {
    BoxRect shadow;
    BoxRect swatch;
};
ColorBoxFrames colorBoxFrames(int bottom);
