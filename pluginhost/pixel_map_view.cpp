/*
 * Converts the visible part of a pixel map to packed 8-bit RGB. readPixelMap validates the map,
 * clips the source rectangle to its bounds and gathers up to four channels per pixel;
 * channelsToRgb then picks the conversion by image mode. The hue and Lab conversions work in
 * floating point and round back to bytes through clampByte. Nothing is kept between calls.
 */
#include "pluginhost/pixel_map_view.h"

#include <algorithm>
#include <cmath>

namespace {

uint8_t clampByte(double v) {
    // Written as a negation so that NaN also gives 0.
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<uint8_t>(v + 0.5);
}

// Hue, saturation and lightness or brightness as bytes (hue 0..255 once
// round the circle: 255 is back at red).
void hueToRgb(double h, double s, double l, bool lightness, uint8_t rgb[3]) {
    double chroma, m;
    if (lightness) {
        // Chroma is the gap between the largest and smallest channel, and m is the smallest. With
        // lightness the gap peaks at l = 0.5 and closes at black and white.
        chroma = (1 - std::fabs(2 * l - 1)) * s;
        m = l - chroma / 2;
    } else {
        chroma = l * s;
        m = l - chroma;
    }
    const double sector = h * 6;
    // The middle channel, rising and falling in alternate sectors. Hue byte 51 gives h = 0.2,
    // sector 1.2 and x = 0.8 * chroma; at full saturation and brightness that is RGB 204, 255, 0.
    const double x = chroma * (1 - std::fabs(std::fmod(sector, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    // Hue byte 255 gives sector 6, which the remainder wraps to 0.
    switch (static_cast<int>(sector) % 6) {
    case 0: r = chroma, g = x; break;
    case 1: r = x, g = chroma; break;
    case 2: g = chroma, b = x; break;
    case 3: g = x, b = chroma; break;
    case 4: r = x, b = chroma; break;
    default: r = chroma, b = x; break;
    }
    rgb[0] = clampByte((r + m) * 255);
    rgb[1] = clampByte((g + m) * 255);
    rgb[2] = clampByte((b + m) * 255);
}

// CIE L*a*b* (D65 white) in the editor's byte form: L* 0..255 for 0..100,
// a* and b* offset by 128.
void labToRgb(const uint8_t* lab, uint8_t rgb[3]) {
    const double L = lab[0] * 100.0 / 255.0, a = lab[1] - 128.0, b = lab[2] - 128.0;
    const double fy = (L + 16) / 116, fx = fy + a / 500, fz = fy - b / 200;
    // Undoes the Lab curve: a cube above 6/29 and a straight line below, both giving the same
    // value where they meet.
    auto inverse = [](double t) { return t > 6.0 / 29 ? t * t * t : 3 * (6.0 / 29) * (6.0 / 29) * (t - 4.0 / 29); };
    const double X = 0.95047 * inverse(fx), Y = inverse(fy), Z = 1.08883 * inverse(fz);
    const double linear[3] = {3.2406 * X - 1.5372 * Y - 0.4986 * Z, -0.9689 * X + 1.8758 * Y + 0.0415 * Z,
                              0.0557 * X - 0.2040 * Y + 1.0570 * Z};
    for (int k = 0; k < 3; ++k) {
        // Lab can describe colours outside sRGB; each channel is cut to the range before the sRGB
        // curve is applied.
        const double v = std::clamp(linear[k], 0.0, 1.0);
        rgb[k] = clampByte(255 * (v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055));
    }
}

}  // namespace

void channelsToRgb(int32_t mode, const uint8_t* ch, int count, uint8_t rgb[3]) {
    if (count >= 3) {
        switch (mode) {
        case plugInModeRGBColor: rgb[0] = ch[0], rgb[1] = ch[1], rgb[2] = ch[2]; return;
        case plugInModeCMYKColor:
            // Plug-in data stores ink inverted: 255 is no ink.
            if (count >= 4) {
                // Multiplying by inverted black darkens each channel: 200 with black 128 gives 200
                // * 128 / 255 = 100, rounded down.
                for (int k = 0; k < 3; ++k) rgb[k] = static_cast<uint8_t>(ch[k] * ch[3] / 255);
            } else {
                // Without a black channel the result is the same as with no black ink.
                rgb[0] = ch[0], rgb[1] = ch[1], rgb[2] = ch[2];
            }
            return;
        case plugInModeHSLColor: hueToRgb(ch[0] / 255.0, ch[1] / 255.0, ch[2] / 255.0, true, rgb); return;
        case plugInModeHSBColor: hueToRgb(ch[0] / 255.0, ch[1] / 255.0, ch[2] / 255.0, false, rgb); return;
        case plugInModeLabColor: labToRgb(ch, rgb); return;
        default: break;
        }
    }
    // Grayscale, duotone, multichannel (its first channel) and anything
    // with fewer than three channels: the first channel as gray.
    rgb[0] = rgb[1] = rgb[2] = count > 0 ? ch[0] : 0;
}

bool readPixelMap(const PSPixelMap& map, const VRect& source, ShownPixels& shown) {
    // Cleared first, so a rejected map leaves an empty picture.
    shown = ShownPixels{};
    if (!map.baseAddr || map.version < 1 || map.colBytes < 1 || map.planeBytes < 0) return false;
    // Parts of the source outside the bounds are dropped, not filled, so the picture starts at the
    // clipped corner.
    const int32_t top = std::max(source.top, map.bounds.top), left = std::max(source.left, map.bounds.left);
    const int32_t bottom = std::min(source.bottom, map.bounds.bottom);
    const int32_t right = std::min(source.right, map.bounds.right);
    if (bottom <= top || right <= left) return true;  // nothing inside the bounds: an empty picture
    // Channels per pixel: planes are planeBytes apart inside colBytes.
    int count = map.planeBytes == 0 ? 1 : std::min<int32_t>(4, (map.colBytes - 1) / map.planeBytes + 1);
    if (count < 1) count = 1;
    const int64_t boundsWidth = static_cast<int64_t>(map.bounds.right) - map.bounds.left;
    // A single-row map passes whatever its rowBytes, since no step to a second row is taken. The
    // check also rejects negative row steps in taller maps.
    if (map.rowBytes < boundsWidth * map.colBytes && map.bounds.bottom - map.bounds.top > 1) return false;
    shown.width = right - left;
    shown.height = bottom - top;
    shown.rgb.resize(static_cast<size_t>(shown.width) * shown.height * 3);
    const uint8_t* base = static_cast<const uint8_t*>(map.baseAddr);
    uint8_t* out = shown.rgb.data();
    for (int32_t r = top; r < bottom; ++r) {
        // Offsets count from the bounds' corner, not the clipped one: with bounds.top 10, row 12
        // starts two rowBytes in. The 64-bit product keeps large maps from overflowing.
        const uint8_t* row = base + static_cast<int64_t>(r - map.bounds.top) * map.rowBytes;
        for (int32_t c = left; c < right; ++c) {
            const uint8_t* px = row + static_cast<int64_t>(c - map.bounds.left) * map.colBytes;
            uint8_t channels[4] = {};
            // With colBytes 3 and planeBytes 1, count is 3 and the fourth channel stays 0. When
            // planeBytes is at least colBytes, count is 1 and the pixel shows as gray.
            for (int k = 0; k < count; ++k) channels[k] = px[k * map.planeBytes];
            channelsToRgb(map.imageMode, channels, count, out);
            out += 3;
        }
    }
    return true;
}
