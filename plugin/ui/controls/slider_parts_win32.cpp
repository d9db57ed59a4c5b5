// The slider's track and knob: lines in the device context's current pen.
#include "plugin/ui/controls/slider_win32.h"

void HorizontalTrack::drawTrack(HDC dc) const {
    MoveToEx(dc, origin.x, origin.y, nullptr);
    // LineTo leaves out its end point, so the last pixel drawn is origin.x + span - 1.
    LineTo(dc, origin.x + span, origin.y);
}

void VerticalTrack::drawTrack(HDC dc) const {
    MoveToEx(dc, origin.x, origin.y, nullptr);
    LineTo(dc, origin.x, origin.y + span);
}

// A triangle below the track: its apex touches the line at offset p, its base lies five pixels
// lower.
void HorizontalKnob::drawKnob(HDC dc, int p) const {
    const int x = origin.x + p, y = origin.y;
    MoveToEx(dc, x, y, nullptr);
    LineTo(dc, x + 5, y + 5);
    LineTo(dc, x - 5, y + 5);
    LineTo(dc, x, y);
}

// The same triangle turned sideways, with its base five pixels right of the track.
void VerticalKnob::drawKnob(HDC dc, int p) const {
    const int x = origin.x, y = origin.y + p;
    MoveToEx(dc, x, y, nullptr);
    LineTo(dc, x + 5, y - 5);
    LineTo(dc, x + 5, y + 5);
    LineTo(dc, x, y);
}
