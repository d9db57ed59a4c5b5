// Profile shapes, blur, gamma and the integer power curve.
//
// Floating point to integer conversions truncate; intermediates are doubles
// and values are rounded to float only where the shape keeps them as
// single precision (radii in entries, ramp steps).
#include "plugin/render/profiles.h"

#include <cstring>

#include "plugin/render/profile_cache.h"

namespace {

// ln(x) for x in [0.7, 1.42], by the atanh series (z^2 <= 0.03, so 30 terms
// are far below double precision). Evaluated at compile time only, so the
// table's bits do not depend on any run-time library.
constexpr double logNearOne(double x) {
    const double z = (x - 1.0) / (x + 1.0);
    const double z2 = z * z;
    double term = z;
    double sum = 0.0;
    for (int n = 1; n < 60; n += 2) {
        sum += term / n;
        term *= z2;
    }
    return 2.0 * sum;
}

constexpr double log2Of(int k) {
    constexpr double kLn2 = 0.6931471805599453094;
    int exponent = 0;
    double mantissa = k;
    while (mantissa >= 2.0) {  // exact: halving a double
        mantissa /= 2.0;
        ++exponent;
    }
    if (mantissa > 1.4142135623730951) {
        mantissa /= 2.0;
        ++exponent;
    }
    return exponent + logNearOne(mantissa) / kLn2;
}

constexpr std::array<uint16_t, 4097> buildLogTable() {
    std::array<uint16_t, 4097> table{};
    table[0] = 65535;
    for (int k = 1; k <= 4096; ++k) {
        const double value = 65536.0 * (12.0 - log2Of(k)) / 13.0;
        table[k] = static_cast<uint16_t>(static_cast<int32_t>(value + 0.5));
    }
    return table;
}

double clampTo(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The three colour arrays with their amplitudes, so a shape computes its
// level once per entry and applies it to every channel.
struct ProfileChannels {
    uint8_t* arrays[3];
    double amplitudes[3];
};

ProfileChannels channelsOf(RenderContext& context, int16_t r, int16_t g, int16_t b) {
    return {{context.scratch.profileR, context.scratch.profileG, context.scratch.profileB},
            {double(r), double(g), double(b)}};
}

// Zeroes entries [from, scratchLength) of the three colour arrays.
void clearFrom(RenderContext& context, int32_t from) {
    if (from < 0) from = 0;
    if (from >= context.scratch.scratchLength) return;
    const size_t count = static_cast<size_t>(context.scratch.scratchLength - from);
    std::memset(context.scratch.profileR + from, 0, count);
    std::memset(context.scratch.profileG + from, 0, count);
    std::memset(context.scratch.profileB + from, 0, count);
}

// Stores an integer light value, or screens it on through the blend table.
void putLevel(const RenderContext& context, uint8_t& entry, int32_t value, bool replace) {
    entry = replace ? static_cast<uint8_t>(value) : context.target.table[entry * 256 + value];
}

// Shared by the ring and the soft disc: level 255 - d * step over the
// entries below the radius, d the distance to the peak as each shape takes it.
void rampedProfile(RenderContext& context, float radius, float minimumRadius, int16_t r, int16_t g,
                   int16_t b, uint8_t mode, int16_t width, bool ring) {
    if (!(radius >= minimumRadius)) radius = minimumRadius;
    float outer = static_cast<float>(4.0 * radius);
    if (outer > context.scratch.scratchLength) outer = static_cast<float>(context.scratch.scratchLength);
    if (width < 4) width = 4;
    const float step = static_cast<float>(256.0 / width);
    const bool replace = mode == kProfileReplace;
    if (replace) clearFrom(context, static_cast<int32_t>(outer));
    if (!(outer > 0)) return;

    ProfileChannels channels = channelsOf(context, r, g, b);
    const double peak = double(outer) - width;
    for (int32_t i = 0; i < outer; ++i) {
        double d = i - peak;
        if (ring) {
            if (d < 0) d = -d;
            if (d > width) d = width;
        } else if (d < 0) {
            d = 0;
        }
        const double level = clampTo(255.0 - d * step, 0.0, 255.0);
        for (int ch = 0; ch < 3; ++ch) {
            double c = channels.amplitudes[ch] * level * (1.0 / 256.0);
            if (c > 255.0) {
                c = 255.0;
            } else if (c < 0.0) {
                c = 0.0;
            }
            putLevel(context, channels.arrays[ch][i], static_cast<int32_t>(c), replace);
        }
    }
}

// A float radius or length in pixels as a count of entries: trunc(4 * v)
// kept as a signed 16-bit value. Values beyond 32-bit range (which a 16-bit
// count cannot express either) count as 0.
int16_t entryCount16(float pixels) {
    const double entries = 4.0 * pixels;
    if (!(entries > -2147483648.0 && entries < 2147483648.0)) return 0;
    return static_cast<int16_t>(static_cast<int32_t>(entries));
}

// One curved edge of the segmented disc: entries [first, end) with the
// fractions fractionAt(i), through the power curve.
template <typename Fraction>
void curvedEdge(RenderContext& context, ProfileChannels& channels, int32_t first, int32_t end,
                bool replace, int16_t numerator, int16_t denominator, Fraction fractionAt) {
    if (end > context.scratch.scratchLength) end = context.scratch.scratchLength;
    for (int32_t i = first; i < end; ++i) {
        double f = fractionAt(i);
        if (f > 1.0) f = 1.0;
        const int32_t y = powerCurve(static_cast<int32_t>(4096.0 * f), numerator, denominator);
        const double m = y * (1.0 / 4096.0);
        for (int ch = 0; ch < 3; ++ch) {
            int32_t value = static_cast<int16_t>(static_cast<int32_t>(channels.amplitudes[ch] * m));
            if (value > 255) value = 255;
            if (value < 0) value = 0;
            putLevel(context, channels.arrays[ch][i], value, replace);
        }
    }
}

}  // namespace

constexpr std::array<uint16_t, 4097> logTable = buildLogTable();
static_assert(logTable[1] == 60495 && logTable[2048] == 5041 && logTable[4096] == 0);

int32_t powerCurve(int32_t x, int16_t numerator, int16_t denominator) {
    // The curve is defined on 0..4096; a zero denominator has no exponent,
    // so the value passes through unchanged instead of dividing by zero.
    if (x <= 0) return 0;
    if (x > 4096) x = 4096;
    if (denominator == 0) return x;

    const int32_t e = (int32_t(logTable[x]) * numerator + (denominator >> 1)) / denominator;
    if (e >= 65536) return 0;
    const int32_t f = static_cast<uint16_t>(e);
    if (f >= logTable[1]) return 1;
    if (f <= 1) return 4096;

    int32_t lo = 0;
    int32_t hi = 4096;
    while (hi - lo > 1) {
        const int32_t mid = (hi + lo) >> 1;
        if (f > logTable[mid]) {
            hi = mid;
        } else if (f == logTable[mid]) {
            return mid;
        } else {
            lo = mid;
        }
    }
    return (int32_t(logTable[lo]) - f < f - int32_t(logTable[hi])) ? lo : hi;
}

uint8_t gammaByte(int32_t v, int16_t gamma, int16_t base) {
    const int32_t x = (v * 4096 + 127) / 255;
    const int32_t y = powerCurve(x, gamma, base);
    return static_cast<uint8_t>((y * 255 + 2048) >> 12);
}

void applyProfileGamma(RenderContext& context, int16_t gamma, int16_t base) {
    forgetProfile(context);
    uint8_t lut[256];
    for (int v = 0; v < 256; ++v) lut[v] = gammaByte(v, gamma, base);
    for (uint8_t* array : {context.scratch.profileR, context.scratch.profileG, context.scratch.profileB}) {
        for (int32_t i = 0; i < context.scratch.scratchLength; ++i) array[i] = lut[array[i]];
    }
}

void falloffProfile(RenderContext& context, float radius, int16_t r, int16_t g, int16_t b, uint8_t mode) {
    forgetProfile(context);
    double R = radius;
    if (!(R >= 2.0)) R = 2.0;
    double n = 4.0 * R;
    if (n > context.scratch.scratchLength) n = context.scratch.scratchLength;
    if (n < 4.0) n = 4.0;
    const bool replace = mode == kProfileReplace;
    if (replace) clearFrom(context, static_cast<int32_t>(n));

    // This shape screens in floating point with q = float(1/255) and a
    // truncation, which can land one below the blend table's value.
    const double q = 1.0f / 255.0f;
    ProfileChannels channels = channelsOf(context, r, g, b);
    for (int32_t i = 0; i < n; ++i) {
        const double rest = n - (i + 1);
        const double w = clampTo(rest * rest / n, 0.0, n);
        for (int ch = 0; ch < 3; ++ch) {
            const double c = clampTo(channels.amplitudes[ch] * w / n, 0.0, 255.0);
            uint8_t& entry = channels.arrays[ch][i];
            if (replace) {
                entry = static_cast<uint8_t>(c);
            } else {
                entry = static_cast<uint8_t>(static_cast<int32_t>(255.0 - (255 - entry) * (255.0 - c) * q));
            }
        }
    }
}

void ringProfile(RenderContext& context, float radius, int16_t r, int16_t g, int16_t b, uint8_t mode,
                 int16_t width) {
    forgetProfile(context);
    rampedProfile(context, radius, 4.0f, r, g, b, mode, width, true);
}

void softDiscProfile(RenderContext& context, float radius, int16_t r, int16_t g, int16_t b, uint8_t mode,
                     int16_t width) {
    forgetProfile(context);
    rampedProfile(context, radius, 2.0f, r, g, b, mode, width, false);
}

void hardDiscProfile(RenderContext& context, float radius, int16_t r, int16_t g, int16_t b, uint8_t mode) {
    forgetProfile(context);
    double R = radius;
    if (!(R >= 2.0)) R = 2.0;
    const double entries = 4.0 * R;
    const int32_t n =
        entries > context.scratch.scratchLength ? context.scratch.scratchLength : static_cast<int32_t>(entries);
    const bool replace = mode == kProfileReplace;
    if (replace) clearFrom(context, n);

    const int32_t amplitudes[3] = {r, g, b};
    uint8_t* arrays[3] = {context.scratch.profileR, context.scratch.profileG, context.scratch.profileB};
    for (int32_t i = 0; i < n; ++i) {
        int32_t d = i - (n - 8);
        if (d < 0) d = 0;
        if (d > 8) d = 8;
        int32_t level = 255 - 32 * d;
        if (level < 0) level = 0;
        for (int ch = 0; ch < 3; ++ch) {
            int32_t c = amplitudes[ch] * level / 256;
            if (c < 0) c = 0;
            if (c > 255) c = 255;
            putLevel(context, arrays[ch][i], c, replace);
        }
    }
}

void causticProfile(RenderContext& context, float radius, int16_t r, int16_t g, int16_t b) {
    forgetProfile(context);
    if (!(radius >= 2.0f)) radius = 2.0f;
    double n = static_cast<float>(4.0 * radius - 8.0);
    if (n > context.scratch.scratchLength) n = context.scratch.scratchLength;
    if (n < 4.0) n = 4.0;
    hardDiscProfile(context, radius, r, g, b, kProfileReplace);

    ProfileChannels channels = channelsOf(context, r, g, b);
    for (int32_t i = 0; i < n; ++i) {
        // 64-bit square: a long profile's (i + 1)^2 passes 2^31.
        const double q = clampTo(double(int64_t(i + 1) * (i + 1)) / n, 0.0, n);
        for (int ch = 0; ch < 3; ++ch) {
            double c = channels.amplitudes[ch] * q / n;
            if (c <= 0.0) c = 1.0;
            if (c > 255.0) c = 255.0;
            channels.arrays[ch][i] = static_cast<uint8_t>(c);
        }
    }
}

void segmentedDiscProfile(RenderContext& context, float insideRamp, float middleWidth, float outsideRamp,
                          float centerOffset, int16_t r, int16_t g, int16_t b, uint8_t mode,
                          int16_t curveNumerator, int16_t curveDenominator) {
    forgetProfile(context);
    int32_t hole = entryCount16(centerOffset);
    int32_t rise = entryCount16(insideRamp);
    int32_t flat = entryCount16(middleWidth);
    int32_t fall = entryCount16(outsideRamp);
    if (hole < 0) hole = 0;
    if (rise < 0) rise = 0;
    if (flat < 0) flat = 0;
    if (fall < 4) fall = 4;
    if (rise < 4 && hole > 0) rise = 4;
    const int32_t e1 = hole + rise;
    const int32_t e2 = e1 + flat;
    const int32_t e3 = e2 + fall;

    const bool replace = mode == kProfileReplace;
    if (replace) clearFrom(context, 0);
    ProfileChannels channels = channelsOf(context, r, g, b);

    if (rise > 0) {
        const float step = static_cast<float>(1.0 / rise);
        curvedEdge(context, channels, hole, e1, replace, curveNumerator, curveDenominator,
                   [&](int32_t i) { return (i - hole) * double(step); });
    }
    if (flat > 0) {
        int32_t values[3];
        for (int ch = 0; ch < 3; ++ch) values[ch] = static_cast<int32_t>(clampTo(channels.amplitudes[ch], 0, 255));
        const int32_t end = e2 < context.scratch.scratchLength ? e2 : context.scratch.scratchLength;
        for (int32_t i = e1; i < end; ++i) {
            for (int ch = 0; ch < 3; ++ch) putLevel(context, channels.arrays[ch][i], values[ch], replace);
        }
    }
    const float step = static_cast<float>(1.0 / fall);
    curvedEdge(context, channels, e2, e3, replace, curveNumerator, curveDenominator,
               [&](int32_t i) { return 1.0 - (i - e2) * double(step); });
}

void blurProfile(RenderContext& context, int16_t radius, float extent) {
    forgetProfile(context);
    if (radius < 1) return;
    const int32_t length = context.scratch.scratchLength;
    const double span = (radius + double(extent)) * 4.0;
    if (!(span >= 1.0)) return;  // no entry to blur (or a NaN extent)
    const int32_t n = span > length ? length : static_cast<int32_t>(span);

    // Running window sum: entry p averages [p - radius, p + radius) clipped
    // to [0, scratchLength); moving to p + 1 adds p + radius and drops
    // p - radius. Every average reads the array before the copy back.
    uint8_t* const temp = context.scratch.profileTemp;
    for (uint8_t* array : {context.scratch.profileR, context.scratch.profileG, context.scratch.profileB}) {
        int32_t sum = 0;
        const int32_t firstEnd = radius < length ? radius : length;
        for (int32_t i = 0; i < firstEnd; ++i) sum += array[i];
        for (int32_t p = 0; p < n; ++p) {
            const int32_t lo = p - radius > 0 ? p - radius : 0;
            const int32_t hi = p + radius < length ? p + radius : length;
            temp[p] = static_cast<uint8_t>(sum / (hi - lo));
            if (p + radius < length) sum += array[p + radius];
            if (p - radius >= 0) sum -= array[p - radius];
        }
        std::memcpy(array, temp, static_cast<size_t>(n));
    }
}
