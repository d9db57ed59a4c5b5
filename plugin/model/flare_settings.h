// The rules of the flare settings in the parameter block (brightness,
// scale, centre, colour): their ranges and how each becomes what the render
// context holds. The flare dialog, the command's options and the render
// set-up all take them from here. Each conversion is written once with its
// exact arithmetic: stored blocks and rendered bytes depend on the last bit.
#pragma once

#include <cstdint>

struct FilterParameters;

// A new block's settings; its colour is white.
constexpr double kDefaultBrightnessPercent = 100.0, kDefaultScale = 1.0, kDefaultCenterFraction = 0.25;

// Ranges, both ends included: brightness in percent and the scale, as the
// flare dialog's sliders offer them and the command accepts them.
constexpr double kBrightnessMinimum = 0.1, kBrightnessMaximum = 500.0;
constexpr double kScaleMinimum = 0.1, kScaleMaximum = 5.0;

inline bool isBrightnessInRange(double percent) {
    return percent >= kBrightnessMinimum && percent <= kBrightnessMaximum;
}
inline bool isScaleInRange(double scale) { return scale >= kScaleMinimum && scale <= kScaleMaximum; }

// A centre coordinate lies on the area from 0 to its size in pixels (or
// 0 % to 100 %), both edges included. The block itself may hold any
// fraction: a light outside the picture still throws its flare in.
inline bool isCenterOnArea(double pixels, double size) { return pixels >= 0 && pixels <= size; }
constexpr double kCenterPercentMaximum = 100.0;

// Brightness in percent as the render set-up reads it from the block, in
// single precision.
inline float brightnessFactor(float percent) { return percent * 0.01f; }
// The flare dialog's slider value in percent as a factor: through double,
// then rounded. It differs from brightnessFactor in the last bit for about
// a quarter of all values, and both are pinned by what they render.
inline float sliderBrightnessFactor(float percent) {
    return static_cast<float>(static_cast<double>(percent) * 0.01);
}
// A factor back to the percent the block stores.
inline float brightnessPercent(float factor) { return static_cast<float>(static_cast<double>(factor) * 100.0); }

// The centre: a fraction of the area's size to pixels, pixels to a fraction
// (sizes of at least 1), and a percentage to a fraction.
inline float centerPixels(int size, float fraction) {
    return static_cast<float>(static_cast<double>(size) * fraction);
}
inline float centerFraction(float pixels, int size) {
    return static_cast<float>(static_cast<double>(pixels) / size);
}
inline float centerFractionOfPercent(double percent) { return static_cast<float>(percent / 100.0); }

// Black gives no hue to take: it is treated, and stored, as white. Only the
// ratios of the components count, so white is 65535 in each.
constexpr uint16_t kWhiteComponent = 65535;
inline void takeBlackAsWhite(uint16_t& red, uint16_t& green, uint16_t& blue) {
    if (red == 0 && green == 0 && blue == 0) red = green = blue = kWhiteComponent;
}

// Each component divided by the largest, black taken as white: the hue,
// with 1 as its largest tint.
struct FlareTints {
    float red, green, blue;
};
FlareTints flareTints(uint16_t red, uint16_t green, uint16_t blue);

// The light of one channel: the brightness factor times its tint.
inline float flareColor(float brightness, float tint) {
    return static_cast<float>(static_cast<double>(brightness) * tint);
}

// Stores a black colour in the block as white, as the host must then keep
// it: the render set-up reads the block without changing it, so the driver
// takes this step itself where a run uses the block's colour.
void storeBlackAsWhite(FilterParameters& parameters);
