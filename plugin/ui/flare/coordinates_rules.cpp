/*
 * Converts between the text of the dialog's fields and the preview centre. The filter record
 * yields a factor and the area's size; a stored coordinate is multiplied by the factor for
 * display, and a typed one is parsed, checked at full size and then divided by it.
 */
#include "plugin/ui/flare/coordinates_rules.h"

#include <cstdio>
#include <cstring>

#include "plugin/model/flare_settings.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

float parseDecimal(const char* text) {
    if (!text) text = "";
    // The two fraction characters after the first point, "00" by default.
    char fraction[2] = {'0', '0'};
    if (const char* point = std::strchr(text, '.')) {
        // Tested one character at a time so that a text ending in "7." or "7.5" is not read past
        // its terminator.
        if (point[1] != '\0') {
            fraction[0] = point[1];
            if (point[2] != '\0') fraction[1] = point[2];
        }
    }
    int hundredths = 0;
    for (int k = 0; k < 2 && isDigit(fraction[k]); ++k) hundredths = hundredths * 10 + (fraction[k] - '0');
    // The digits the two characters start with, read as one number: "5"
    // followed by the default "0" is 50, while "5x" is 5.
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
    // Kept apart from the number because "-0.5" has the integer part 0, which cannot carry a sign:
    // the result is then -0 - 0.5 = -0.5.
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // The integer part saturates like a 32-bit strtol.
    int64_t whole = 0;
    for (; isDigit(*p); ++p) {
        whole = whole * 10 + (*p - '0');
        // Capped after each digit, so the next multiplication by ten stays far inside 64 bits
        // however long the text is.
        if (whole > 2147483648LL) whole = 2147483648LL;
    }
    if (!negative && whole > 2147483647LL) whole = 2147483647LL;
    const double n = negative ? -static_cast<double>(whole) : static_cast<double>(whole);
    const double f = hundredths * 0.01;
    return static_cast<float>(negative ? n - f : n + f);
}

CoordinateLimits coordinateLimits(const FilterRecord& record) {
    CoordinateLimits limits;
    // inputRate is 16.16 fixed point, so 0x00028000 (2.5) gives 2.
    limits.factor = record.inputRate >> 16;
    if (limits.factor < 1) limits.factor = 1;  // 0, or a rate no host sends
    limits.largestX = static_cast<float>(record.filterRect.right - record.filterRect.left);
    limits.largestY = static_cast<float>(record.filterRect.bottom - record.filterRect.top);
    return limits;
}

std::string shownCoordinate(int factor, float previewValue) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(factor) * previewValue);
    return text;
}

// Both values are parsed and checked before either is stored, so a bad Y cannot leave a new X
// behind. With factor 2, a typed 301 is stored as 150.5.
CoordinatesAnswer acceptCoordinates(const char* xText, const char* yText, const CoordinateLimits& limits,
                                    RenderContext& context) {
    const float x = parseDecimal(xText);
    if (!isCenterOnArea(x, limits.largestX)) return CoordinatesAnswer::refusedX;
    const float y = parseDecimal(yText);
    if (!isCenterOnArea(y, limits.largestY)) return CoordinatesAnswer::refusedY;
    context.settings.centerX = static_cast<float>(static_cast<double>(x) / limits.factor);
    context.settings.centerY = static_cast<float>(static_cast<double>(y) / limits.factor);
    return CoordinatesAnswer::accepted;
}
