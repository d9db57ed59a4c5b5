/*
 * Turns the text of the flare options into checked values and stores them in a parameter block.
 * The parse functions trim and convert a text, and on refusal return false with a message that
 * quotes it. A percentage centre is range-checked while parsing, but a pixel centre needs the
 * image size, so it waits for checkCenterInside. applyFlareOptions checks nothing itself: it
 * relies on the parse and check functions having accepted the values first.
 */
#include "cli/flare_options.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "plugin/model/element_defaults.h"
#include "plugin/model/element_types.h"
#include "plugin/model/flare_settings.h"

namespace {

std::string trim(const std::string& text) {
    // An all-blank text ends with begin equal to end and gives an empty string. The casts matter
    // because isspace is undefined for a negative char, such as a byte of a UTF-8 letter.
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

bool parseNumber(const std::string& raw, double& value) {
    const std::string text = trim(raw);
    // On an empty text strtod consumes nothing, so the end test below would hold and 0 would pass
    // as a number.
    if (text.empty()) return false;
    char* end = nullptr;
    // strtod also takes exponents, hexadecimal and "inf", so a caller that needs a finite or
    // bounded value must check the range itself.
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && value == value;  // all consumed, not NaN
}

bool parseCoordinate(const std::string& raw, double& value, bool& percent) {
    std::string text = trim(raw);
    // The sign is taken off before the number is read: " 25% " gives 25 with percent set. "25 %"
    // works too, as parseNumber trims again, and a lone "%" fails there as empty.
    percent = !text.empty() && text.back() == '%';
    if (percent) text.pop_back();
    return parseNumber(text, value);
}

bool splitPair(const std::string& text, std::string& first, std::string& second) {
    const size_t comma = text.find(',');
    // Exactly one comma is accepted. The halves may be empty or padded; parseNumber deals with
    // both.
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos) return false;
    first = text.substr(0, comma);
    second = text.substr(comma + 1);
    return true;
}

std::string lowerNoBlanks(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c))) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

}  // namespace

std::string settingText(double value) {
    char text[32];
    // %g keeps six significant digits and drops trailing zeros, so the text fits the buffer with
    // room to spare.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// center is filled as the parsing goes, so it holds a usable value only when this returns true.
bool parseCenterOption(const std::string& text, CenterOption& center, std::string& error) {
    std::string x, y;
    if (!splitPair(text, x, y) || !parseCoordinate(x, center.x, center.xPercent) ||
        !parseCoordinate(y, center.y, center.yPercent)) {
        error = "--center: expected X,Y in pixels (e.g. 300,200) or as percentages (e.g. 25%,40%), got '" + text + "'";
        return false;
    }
    if ((center.xPercent && !isCenterOnArea(center.x, kCenterPercentMaximum)) ||
        (center.yPercent && !isCenterOnArea(center.y, kCenterPercentMaximum))) {
        error = "--center: percentages must lie between 0% and 100%, got '" + text + "'";
        return false;
    }
    return true;
}

bool checkCenterInside(const CenterOption& center, int width, int height, std::string& error) {
    // Each axis is tested by its own flag: for 300,40% only X is compared with the image here.
    if ((!center.xPercent && !isCenterOnArea(center.x, width)) || (!center.yPercent && !isCenterOnArea(center.y, height))) {
        error = "--center: the flare centre must lie on the " + std::to_string(width) + " x " +
                std::to_string(height) + " image: X from 0 to " + std::to_string(width) + " and Y from 0 to " +
                std::to_string(height) + " pixels, both edges included";
        return false;
    }
    return true;
}

// color is complete only on true: "10,300,5" stores 10 before its second channel is refused.
bool parseColorOption(const std::string& raw, std::array<uint8_t, 3>& color, std::string& error) {
    const std::string text = trim(raw);
    if (text.size() == 7 && text[0] == '#') {
        bool hex = true;
        for (size_t i = 1; i < 7; ++i) hex = hex && std::isxdigit(static_cast<unsigned char>(text[i]));
        if (hex) {
            // The digit pairs start at 1, 3 and 5: "#ff8000" gives 255, 128, 0.
            for (int i = 0; i < 3; ++i) color[i] = static_cast<uint8_t>(std::strtol(text.substr(1 + 2 * i, 2).c_str(), nullptr, 16));
            return true;
        }
    } else {
        std::string r, g, b;
        const size_t comma = text.find(',');
        // Splitting what follows the first comma demands exactly three parts: "1,2,3" leaves "2,3"
        // for splitPair, while "1,2" and "1,2,3,4" fail.
        if (comma != std::string::npos && splitPair(text.substr(comma + 1), g, b)) {
            r = text.substr(0, comma);
            const std::string parts[3] = {r, g, b};
            bool ok = true;
            for (int i = 0; i < 3 && ok; ++i) {
                double v = 0;
                // The range is tested before the cast to int, which would be undefined for a huge
                // value. The last test refuses fractions such as 12.5.
                ok = parseNumber(parts[i], v) && v >= 0 && v <= 255 && v == static_cast<int>(v);
                if (ok) color[i] = static_cast<uint8_t>(v);
            }
            if (ok) return true;
        }
    }
    error = "--color: expected #rrggbb or R,G,B with each channel a whole number from 0 to 255, got '" + raw + "'";
    return false;
}

bool parseElementOption(const std::string& text, int16_t& type, std::string& error) {
    double code = 0;
    // A text that reads as a number is taken as a code and never tried as a name, so an unknown
    // code goes straight to the message.
    if (parseNumber(text, code)) {
        // The range first: converting a value outside it to an integer is undefined.
        if (code >= -32768 && code <= 32767 && code == static_cast<int>(code) && findElementType(static_cast<int16_t>(code))) {
            type = static_cast<int16_t>(code);
            return true;
        }
    } else if (elementTypeOfName(text, type)) {
        return true;
    }
    std::string names;
    for (const ElementTypeInfo& info : kElementTypes) {
        names += names.empty() ? "" : ", ";
        names += "\"" + std::string(info.listText) + "\" (" + std::to_string(info.code) + ")";
    }
    error = "--element: unknown element type '" + text + "'; use one of " + names;
    return false;
}

bool elementTypeOfName(const std::string& text, int16_t& type) {
    // Both sides are reduced the same way, so "chroma fan" and "ChromaFan" compare equal. Without
    // a match type keeps its value.
    const std::string wanted = lowerNoBlanks(text);
    for (const ElementTypeInfo& info : kElementTypes) {
        if (lowerNoBlanks(info.listText) == wanted) {
            type = info.code;
            return true;
        }
    }
    return false;
}

bool checkBrightness(double value, std::string& error) {
    if (isBrightnessInRange(value)) return true;
    error = "--brightness: the brightness must lie between " + settingText(kBrightnessMinimum) + " and " +
            settingText(kBrightnessMaximum) + " percent";
    return false;
}

bool checkScale(double value, std::string& error) {
    if (isScaleInRange(value)) return true;
    error = "--scale: the scale must lie between " + settingText(kScaleMinimum) + " and " + settingText(kScaleMaximum);
    return false;
}

void applyFlareOptions(const FlareOptions& options, int width, int height, FilterParameters& p) {
    // The dialog keeps brightness as a factor and stores it in percent.
    if (options.brightness) p.brightness = brightnessPercent(brightnessFactor(static_cast<float>(*options.brightness)));
    if (options.scale) p.scale = static_cast<float>(*options.scale);
    // Both units end as fractions of the image, each axis converted by its own flag, so width and
    // height matter only for pixel values.
    if (options.center) {
        const CenterOption& c = *options.center;
        // The dialog stores centre / size of the area it measured in.
        p.centerFracX = c.xPercent ? centerFractionOfPercent(c.x) : centerFraction(static_cast<float>(c.x), width);
        p.centerFracY = c.yPercent ? centerFractionOfPercent(c.y) : centerFraction(static_cast<float>(c.y), height);
    }
    if (options.color) {
        // A picked colour is stored as 8-bit values.
        p.flareRed = (*options.color)[0];
        p.flareGreen = (*options.color)[1];
        p.flareBlue = (*options.color)[2];
    }
    if (options.elementType) {
        // Only the first slot is rewritten; the count of 1 is what reduces the lens to that
        // element.
        p.lens.count = 1;
        setDefaultElement(*options.elementType, p.lens.elements[0]);
    }
}
