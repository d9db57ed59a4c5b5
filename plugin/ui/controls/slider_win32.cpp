// The "WinSlider" window: class registration, the window procedure, the
// slider kinds' painting and clicks, and the polling drag. The decisions
// live in slider_values.cpp.
#include "plugin/ui/controls/slider_win32.h"

#include <cstring>

#include "plugin/resources/resource_ids.h"
#include "plugin/ui/controls/pointer_drag_win32.h"
#include "plugin/ui/controls/window_class_win32.h"

namespace {

// Disabled sliders draw with it; it lives as long as the class.
HPEN greyPen = nullptr;
// The instance the class was registered for: it holds the value dialog.
HINSTANCE sliderInstance = nullptr;

constexpr COLORREF kGrey = RGB(192, 192, 192);

// The window's user data holds the owning Slider. It is null until WM_CREATE stores the pointer,
// and null again once the destructor clears it.
Slider* sliderOf(HWND window) { return reinterpret_cast<Slider*>(GetWindowLongPtrA(window, GWLP_USERDATA)); }

// WM_CAPTURECHANGED carries no mouse position, so the current one is fetched and packed the way a
// mouse message packs its lParam.
LPARAM cursorInClient(HWND window) {
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(window, &p);
    return MAKELPARAM(p.x, p.y);
}

}  // namespace

INT_PTR CALLBACK sliderValueDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

LRESULT CALLBACK sliderWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return 0;
    }
    Slider* slider = sliderOf(window);
    // Messages that arrive before WM_CREATE, or while the destructor destroys the window, find no
    // slider and get the default handling.
    if (!slider) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(window, &client);
        // The class is registered without a background brush, so the slider's own brush does the
        // erasing; returning 1 tells Windows that it is done.
        FillRect(reinterpret_cast<HDC>(wParam), &client, slider->background);
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        SetBkMode(dc, TRANSPARENT);
        HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        HGDIOBJ oldPen = SelectObject(dc, slider->enabled ? GetStockObject(BLACK_PEN) : greyPen);
        SetTextColor(dc, slider->enabled ? RGB(0, 0, 0) : kGrey);
        slider->paint(dc);
        SelectObject(dc, oldFont);
        SelectObject(dc, oldPen);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
        // With the capture held, the button-up reaches this window even when the cursor has left
        // it. `pressed` is set before the parent is told, so a press that ends inside the parent's
        // handler or inside onButtonDown still sends its UM_DRAG_END.
        SetCapture(window);
        slider->pressed = true;
        SendMessageA(GetParent(window), UM_DRAG_BEGIN, slider->id, lParam);
        slider->onButtonDown(lParam);
        break;
    case WM_LBUTTONUP:
        // This must come before ReleaseCapture, which sends WM_CAPTURECHANGED straight back here.
        // By then `pressed` is false, so the parent gets one UM_DRAG_END, with the position of the
        // button-up.
        slider->endPress(lParam);
        ReleaseCapture();
        break;
    case WM_CAPTURECHANGED:
        // The press ends here too when something else takes the mouse (a
        // window that opens over the slider), so every UM_DRAG_BEGIN gets
        // its UM_DRAG_END.
        if (reinterpret_cast<HWND>(lParam) != window) slider->endPress(cursorInClient(window));
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int registerSliderClass(HINSTANCE instance) {
    const WindowClassRegistration registration = registerWindowClass(instance, {SLIDER_CLASS_NAME, sliderWindowProc});
    if (registration == WindowClassRegistration::failed) return 0;
    // When the class was already there, the pen and the instance stay as the first registration
    // left them.
    if (registration == WindowClassRegistration::registered) {
        if (!greyPen) greyPen = CreatePen(PS_SOLID, 1, kGrey);
        sliderInstance = instance;
    }
    return 1;
}

int unregisterSliderClass(HINSTANCE instance) {
    // Fails while sliders of the class exist (a nested dialog closing inside
    // the one that registered first): then those sliders keep their pen.
    if (!UnregisterClassA(SLIDER_CLASS_NAME, instance)) return 0;
    // The pen goes only after the class is gone, and the null lets a later registration create a
    // new one.
    if (greyPen) DeleteObject(greyPen);
    greyPen = nullptr;
    return 1;
}

// --- Slider ---------------------------------------------------------------

Slider::Slider(HWND parent, int id, POINTS position, POINTS size, bool vertical)
    : windowPos(position), id(id) {
    background = CreateSolidBrush(RGB(255, 255, 255));
    length = vertical ? size.y : size.x;
    breadth = vertical ? size.x : size.y;
    trackLength = sliderTrackLength(length);
    // The window is created hidden and painted only from the message loop,
    // after the whole object is built.
    window = CreateWindowExA(WS_EX_LEFT, SLIDER_CLASS_NAME, "", WS_CHILD, position.x, position.y, size.x, size.y,
                             parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), sliderInstance, this);
    // The object stays usable as a failed one: `window` is null, which setValue and the destructor
    // test, and the caller reads `status`.
    if (!window) {
        status = -7;
        return;
    }
    ShowWindow(window, SW_SHOW);
}

Slider::~Slider() {
    if (window) {
        // DestroyWindow sends messages to the window procedure. The derived part of the object is
        // already gone here, so the pointer is cleared first to keep those messages from reaching
        // its virtual methods.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
    if (background) DeleteObject(background);
}

double Slider::valueToFraction(double v) const { return linearFraction(v, minimum, maximum); }
double Slider::fractionToValue(double f) const { return linearValue(f, minimum, maximum); }

// The clamp uses the range as it is now, so set minimum and maximum first: with the default range
// 0 to 100, a value of 300 is stored as 100. UpdateWindow makes the repaint happen before the call
// returns.
void Slider::setValue(float v) {
    value = clampSliderValue(v, minimum, maximum);
    if (!window) return;
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

void Slider::setBackground(COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    // If the new brush cannot be created, the old one stays in use. The slider owns its brush and
    // deletes it on replacement and in the destructor.
    if (!brush) return;
    if (background) DeleteObject(background);
    background = brush;
}

// valueToFraction is virtual, so the square-law kinds move the knob by their own law without
// overriding this.
int Slider::knobPosition() const { return knobOffset(valueToFraction(value), trackLength); }

void Slider::drawUnlabelled(HDC dc) const {
    if (track) track->drawTrack(dc);
    if (enabled && knob) knob->drawKnob(dc, knobPosition());
}

void Slider::notifyChange() {
    // The change is recorded before the message goes out, so the parent's handler can already read
    // the exact value; for 2.75 the message itself carries 2.
    const int32_t truncated = recordSliderChange(value);
    SendMessageA(GetParent(window), WM_COMMAND, static_cast<WPARAM>(id), static_cast<LPARAM>(truncated));
}

// Each polled position along the track becomes a fraction, then a value through the virtual
// fractionToValue. A step with an unchanged coordinate is skipped, so a resting pointer causes no
// stream of repaints and messages. The knob is repainted before the parent is told, because the
// parent's handler may take long.
void Slider::dragKnob(bool vertical) {
    int16_t last = 0;
    followPointer(window, [&](POINT p) {
        const int16_t c = static_cast<int16_t>(vertical ? p.y : p.x);
        if (c == last) return;
        value = static_cast<float>(fractionToValue(dragFraction(c, trackLength)));
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
        notifyChange();
        last = c;
    });
}

void Slider::endPress(LPARAM position) {
    // Both the button-up and the loss of capture lead here. Clearing the flag before sending means
    // that the second of them, even one arriving during the parent's handler, sends nothing.
    if (!pressed) return;
    pressed = false;
    SendMessageA(GetParent(window), UM_DRAG_END, static_cast<WPARAM>(id), position);
}

// --- Unlabelled kinds -------------------------------------------------------

HorizontalSlider::HorizontalSlider(HWND parent, int id, POINTS position, POINTS size, int16_t d)
    : Slider(parent, id, position, size, false) {
    track = std::make_unique<HorizontalTrack>(kSliderEndMargin, d, trackLength);
    // The knob sits two pixels below the track row, and both start at the same margin, so an
    // offset of 0 puts the apex under the track's start.
    knob = std::make_unique<HorizontalKnob>(kSliderEndMargin, d + 2);
}

void HorizontalSlider::paint(HDC dc) { drawUnlabelled(dc); }

void HorizontalSlider::onButtonDown(LPARAM) {
    if (enabled) dragKnob(false);
}

VerticalSlider::VerticalSlider(HWND parent, int id, POINTS position, POINTS size, int16_t)
    : Slider(parent, id, position, size, true) {
    track = std::make_unique<VerticalTrack>(0, kSliderEndMargin, trackLength);
    knob = std::make_unique<VerticalKnob>(2, kSliderEndMargin);
}

void VerticalSlider::paint(HDC dc) { drawUnlabelled(dc); }

void VerticalSlider::onButtonDown(LPARAM) {
    if (enabled) dragKnob(true);
}

// --- Labelled kinds ---------------------------------------------------------

LabelledSlider::LabelledSlider(HWND parent, int id, POINTS position, POINTS size, const char* caption)
    : HorizontalSlider(parent, id, position, size, kLabelledTrackRow) {
    label.origin = POINTS{kSliderEndMargin, 0};
    setLabel(caption);
}

// A null text counts as empty. sliderLabelText shortens the text to what the fixed buffer holds,
// and the extra byte copied is the terminating zero.
void LabelledSlider::setLabel(const char* text) {
    const std::string kept = sliderLabelText(text ? text : "");
    std::memcpy(label.text, kept.c_str(), kept.size() + 1);
}

// drawFace is virtual, so the integer kinds change only the number format and keep this paint.
void LabelledSlider::paint(HDC dc) { drawFace(dc); }

void LabelledSlider::drawFaceAs(HDC dc, SliderDisplay display) {
    drawUnlabelled(dc);
    if (!enabled) return;
    const std::string face = sliderFaceText(display, label.text, value);
    TextOutA(dc, label.origin.x, label.origin.y, face.c_str(), static_cast<int>(face.size()));
}

void LabelledSlider::drawFace(HDC dc) { drawFaceAs(dc, SliderDisplay::real); }
std::string LabelledSlider::formatValue() const { return formatSliderNumber(SliderDisplay::real, value); }
std::string LabelledSlider::formatMinimum() const { return formatSliderNumber(SliderDisplay::real, minimum); }
std::string LabelledSlider::formatMaximum() const { return formatSliderNumber(SliderDisplay::real, maximum); }

void LabelledSlider::onButtonDown(LPARAM lParam) {
    if (!enabled) return;
    // HIWORD gives an unsigned number; the cast restores the signed client coordinate.
    if (!isCaptionClick(static_cast<int16_t>(HIWORD(lParam)))) {
        dragKnob(false);
        return;
    }
    // Only OK (1) counts: a dialog that could not be created (-1) changed nothing.
    const INT_PTR result = DialogBoxParamA(sliderInstance, MAKEINTRESOURCEA(IDD_SLIDER_VALUE), GetParent(window),
                                           sliderValueDialogProc, reinterpret_cast<LPARAM>(this));
    if (result == 1) notifyChange();
}

// These two must stay inverses of each other, since one places the knob and the other reads the
// drag. With a range of 0 to 100, a knob at half the track means 100 * 0.5^2 = 25, and a value of
// 25 puts it back at half.
double LabelledSquareSlider::valueToFraction(double v) const { return squareLawFraction(v, minimum, maximum); }
double LabelledSquareSlider::fractionToValue(double f) const { return squareLawValue(f, minimum, maximum); }

// Only the text is truncated; `value` keeps its fraction.
void IntegerSlider::drawFace(HDC dc) { drawFaceAs(dc, SliderDisplay::integer); }
std::string IntegerSlider::formatValue() const { return formatSliderNumber(SliderDisplay::integer, value); }
std::string IntegerSlider::formatMinimum() const { return formatSliderNumber(SliderDisplay::integer, minimum); }
std::string IntegerSlider::formatMaximum() const { return formatSliderNumber(SliderDisplay::integer, maximum); }

double IntegerSquareSlider::valueToFraction(double v) const { return squareLawFraction(v, minimum, maximum); }
double IntegerSquareSlider::fractionToValue(double f) const { return squareLawValue(f, minimum, maximum); }
