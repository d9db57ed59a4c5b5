/*
 * Converts between pixels, track fractions, values and text, without touching a window. A cursor
 * coordinate becomes a value through dragFraction and sliderValueAt; a value becomes a knob
 * position through sliderFraction and knobOffset. The fraction functions do not clamp, so a value
 * has to be brought into its range with clampSliderValue first. The only shared state is
 * lastSliderValue, which recordSliderChange sets.
 */
#include "plugin/ui/controls/slider_values.h"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <limits>

#include "plugin/render/float_to_int.h"

float lastSliderValue = 0.0f;

// A window of 110 pixels leaves 100 for the apex. The result is unsigned, so `length` must be at
// least 10.
uint16_t sliderTrackLength(int16_t length) { return static_cast<uint16_t>(length - 2 * kSliderEndMargin); }

float clampSliderValue(float v, float m, float M) {
    if (!(v >= m)) v = m;  // also catches NaN
    if (v > M) v = M;
    return v;
}

// An empty range with v == m divides zero by zero; knobOffset turns that NaN into 0.
double linearFraction(double v, double m, double M) { return (v - m) / (M - m); }
double linearValue(double f, double m, double M) { return m + (M - m) * f; }
double squareLawFraction(double v, double m, double M) { return std::sqrt((v - m) / (M - m)); }
double squareLawValue(double f, double m, double M) { return m + (M - m) * f * f; }

double sliderFraction(SliderResponse response, double v, double m, double M) {
    return response == SliderResponse::squareLaw ? squareLawFraction(v, m, M) : linearFraction(v, m, M);
}

double sliderValueAt(SliderResponse response, double f, double m, double M) {
    return response == SliderResponse::squareLaw ? squareLawValue(f, m, M) : linearValue(f, m, M);
}

int knobOffset(double fraction, uint16_t trackLength) {
    if (std::isnan(fraction)) return 0;
    return truncPinned(fraction * trackLength);
}

// With a track of 90, c = 3 gives 0, c = 50 gives 45 and c = 120 gives 90.
int dragOffset(int16_t c, uint16_t trackLength) {
    if (c < kSliderEndMargin) return 0;
    if (c > trackLength + kSliderEndMargin) return trackLength;
    return c - kSliderEndMargin;
}

float dragFraction(int16_t c, uint16_t trackLength) {
    // A track without length has no fraction to compute; this avoids dividing by zero.
    if (trackLength == 0) return 0.0f;
    return static_cast<float>(static_cast<double>(dragOffset(c, trackLength)) / trackLength);
}

bool isCaptionClick(int16_t y) { return y <= kLabelledTrackRow; }

int32_t notifiedSliderValue(float v) { return truncToInt32(v); }

// Call it before sending the notification, so that the parent finds the exact value: 2.75 is
// stored while 2 is returned for the lParam.
int32_t recordSliderChange(float v) {
    lastSliderValue = v;
    return notifiedSliderValue(v);
}

std::string formatSliderNumber(SliderDisplay display, float v) {
    char buffer[64];
    std::to_chars_result end;
    if (display == SliderDisplay::integer) {
        end = std::to_chars(buffer, buffer + sizeof buffer, notifiedSliderValue(v));
    } else {
        end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(v), std::chars_format::fixed, 2);
    }
    // Only an infinite or huge value can overflow 64 characters; show it as
    // the C library would rather than not at all.
    if (end.ec != std::errc()) return std::isnan(v) ? "nan" : (v < 0 ? "-inf" : "inf");
    // to_chars writes no terminating zero, so the end pointer sets the length.
    return std::string(buffer, end.ptr);
}

std::string sliderFaceText(SliderDisplay display, const std::string& caption, float v) {
    return caption + " " + formatSliderNumber(display, v);
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal magnitude of a number too large or too small for a double:
// positive means it overflowed, so it is an infinity; otherwise it is zero.
bool overflows(const char* mantissa, const char* exponent, const char* end) {
    // Zeros in front do not count: "0012.5" has two digits before the point, and "0.003" has none
    // but two leading zeros after it.
    long long digitsBeforePoint = 0;
    long long leadingZerosAfterPoint = 0;
    bool seenNonZero = false;
    bool afterPoint = false;
    for (const char* p = mantissa; p != exponent; ++p) {
        if (*p == '.') { afterPoint = true; continue; }
        if (!isDigit(*p)) continue;
        if (*p != '0') seenNonZero = true;
        if (!afterPoint && seenNonZero) ++digitsBeforePoint;
        if (afterPoint && !seenNonZero) ++leadingZerosAfterPoint;
    }
    long long e = 0;
    bool negative = false;
    const char* p = exponent;
    if (p != end) {
        ++p;  // 'e' or 'E'
        if (*p == '+' || *p == '-') negative = *p++ == '-';
        // The exponent stops growing once it reaches 100000000, so a long run of typed digits
        // cannot overflow it.
        for (; p != end; ++p) e = e < 100000000 ? e * 10 + (*p - '0') : e;
    }
    // "12e400" gives 2 + 400 = 402, an overflow; "0.003e-400" gives -2 - 400 = -402, which counts
    // as zero.
    long long magnitude = (digitsBeforePoint > 0 ? digitsBeforePoint : -leadingZerosAfterPoint) + (negative ? -e : e);
    return magnitude > 0;
}

}  // namespace

float readSliderNumber(const std::string& text) {
    const char* p = text.c_str();
    while (isBlank(*p)) ++p;
    bool negative = false;
    // The sign is taken off here because from_chars does not accept a plus; a minus is applied
    // again at the end.
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    const char* mantissa = p;
    int digits = 0;
    while (isDigit(*p)) ++p, ++digits;
    if (*p == '.') {
        ++p;
        while (isDigit(*p)) ++p, ++digits;
    }
    // Catches an empty text, a lone sign and a lone point. It also keeps words such as "inf" and
    // "nan" away from from_chars, which would accept them.
    if (digits == 0) return 0.0f;
    const char* exponent = p;
    const char* end = p;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-') ++q;
        // An exponent counts only with at least one digit: for "5e" and "5e+" `end` stays before
        // the letter and the result is 5.
        if (isDigit(*q)) {
            while (isDigit(*q)) ++q;
            end = q;
        }
    }
    double number = 0.0;
    std::from_chars_result result = std::from_chars(mantissa, end, number, std::chars_format::general);
    // from_chars reports overflow and underflow with the same error and leaves `number` unchanged,
    // so the text itself has to tell which it was.
    if (result.ec == std::errc::result_out_of_range) {
        number = overflows(mantissa, exponent, end) ? std::numeric_limits<double>::infinity() : 0.0;
    }
    if (negative) number = -number;
    // Rounding to single precision; beyond the float range it is an infinity
    // (a plain conversion there would be undefined).
    if (number > FLT_MAX) return std::numeric_limits<float>::infinity();
    if (number < -FLT_MAX) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(number);
}

std::string sliderLabelText(const std::string& caption) { return caption.substr(0, kSliderLabelMax); }
