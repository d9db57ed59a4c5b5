// SpikeBall, PhotonSpikeBall and RandomFan: sprays of light rays from the
// element's centre, each ray a drawRay stroke brightest at the centre and
// fading to nothing at its tip. Every random choice is noise() of a seed
// and a loop index, so an element renders the same way every time.
#include <cmath>

#include "plugin/render/engine_trig.h"
#include "plugin/render/float_to_int.h"
#include "plugin/render/light_ray.h"
#include "plugin/render/numeric.h"
#include "plugin/render/renderers.h"
#include "plugin/render/spike_fans.h"
#include "plugin/render/work_limits.h"

namespace {

// The element's centre on the flare axis and the size factor that makes a
// flare look alike at any render width (1 at 320 pixels).
struct ElementFrame {
    double x;
    double y;
    double k;
};

ElementFrame elementFrame(const FlareElement& element, const RenderContext& context) {
    const double w = context.settings.width;
    const double h = context.settings.height;
    return {w / 2 + (context.settings.centerX - w / 2) * static_cast<double>(element.position),
            h / 2 + (context.settings.centerY - h / 2) * static_cast<double>(element.position),
            (w * 0.003125 + 1) * 0.5};
}

// trunc(value) / 2 with integer division, kept in double so that lengths of
// any size stay lengths instead of overflowing an integer.
double halvedWhole(double value) {
    return std::trunc(std::trunc(value) / 2.0);
}

double clampUnit(double value) {
    if (!(value > 0.0)) return 0.0;
    return value > 1.0 ? 1.0 : value;
}

void drawSpike(RenderContext& context, double x0, double y0, double x1, double y1, double red, double green,
               double blue) {
    const RaySegment segment{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
                             static_cast<float>(y1), static_cast<float>(red), 1.8f,
                             static_cast<float>(green), static_cast<float>(blue), 1};
    drawRay(segment, context);
}

}  // namespace

void renderSpikeBall(const FlareElement& element, RenderContext& context) {
    const ElementFrame frame = elementFrame(element, context);
    const double k = frame.k;
    const double cR = element.color1[0] * static_cast<double>(element.brightness) * context.settings.colorR * k / 255;
    const double cG = element.color1[1] * static_cast<double>(element.brightness) * context.settings.colorG * k / 255;
    const double cB = element.color1[2] * static_cast<double>(element.brightness) * context.settings.colorB * k / 255;

    const double baseLength =
        (20 * context.settings.width / 100) * static_cast<double>(context.settings.scale) * element.scale;
    const double lengthSpread = 2 * baseLength * k * context.settings.brightness;
    const double rotation = element.angle * 0.017453;

    // The spike count is a 16-bit value; a count of 0 (or one that wraps
    // negative) still draws one pair.
    int32_t pairs = static_cast<int16_t>(element.count * 4);
    if (pairs < 1) pairs = 1;
    if (pairs > work_limits::kMostSpikePairs) pairs = work_limits::kMostSpikePairs;
    const int32_t first = element.seed1 - 4;

    for (int32_t j = first; j < first + pairs; ++j) {
        const double length = std::trunc(baseLength + noise(j + 54) * lengthSpread);
        const double theta = 8.0 * j + noise(j - first + 900) * context.settings.phase * 0.640874 + rotation;
        double dx = length * engineSin(theta);
        const double dy = -length * engineCos(theta);
        if (element.anamorphic) dx *= 0.5;  // this element narrows, where others widen
        const double f = noise(j) * 0.04 + 0.01;
        const double red = std::fabs(f * cR), green = std::fabs(f * cG), blue = std::fabs(f * cB);
        drawSpike(context, frame.x, frame.y, frame.x + dx, frame.y + dy, red, green, blue);
        drawSpike(context, frame.x, frame.y, frame.x - dx, frame.y - dy, red, green, blue);
    }
}

void drawPhotonFan(float length, int16_t rays, float fanBrightness, float x, float y, float direction,
                   RenderContext& context, float r, float g, float b) {
    if (rays < 1) return;
    const float reach = static_cast<float>(halvedWhole((fanBrightness + 10.0) * length));
    const double start = direction * 6.2831853;
    const double half = rays * 0.5;
    const int middle = rays / 2;
    for (int m = 0; m < rays; ++m) {
        const double theta = m / 255.0 + start;
        const double bell = 1 - std::fabs((middle - m) / half);
        const double w = bell * bell * fanBrightness;
        drawSpike(context, x, y, x + reach * engineSin(theta), y + reach * engineCos(theta),
                  clampUnit(w * r * r), clampUnit(w * g * g), clampUnit(w * b * b));
    }
}

void renderPhotonSpikeBall(const FlareElement& element, RenderContext& context) {
    if (element.count < 1) return;
    const ElementFrame frame = elementFrame(element, context);
    const double w = context.settings.width;
    // Only the element's own colour: the flare colour does not tint it.
    const float r = static_cast<float>(element.color1[0] / 255.0);
    const float g = static_cast<float>(element.color1[1] / 255.0);
    const float b = static_cast<float>(element.color1[2] / 255.0);

    const double strength = static_cast<double>(context.settings.brightness) * element.brightness;
    const double size = static_cast<double>(context.settings.scale) * element.scale;
    const double widthFactor = w * 0.0031249023468016626;
    const double lengthFloor = w * 0.0025;
    const double lengthBoost = strength + 0.05;
    const double fanBoost = 1.6 * strength + 0.2;
    const int32_t seed = element.seed1 - 200;
    const double phase = context.settings.phase;

    const int32_t fans = element.count < work_limits::kMostPhotonFans ? element.count : work_limits::kMostPhotonFans;
    for (int32_t i = 420; i < 420 + fans; ++i) {
        const int16_t rays = static_cast<int16_t>(absNoise(seed + i - 20) * 250 + 20);
        const double spread = absNoise(i);
        const double length = (spread * spread * 250 + lengthFloor) * widthFactor * size * lengthBoost;
        // Whole thirds of a turn plus a random turn (the division is a real one).
        const double direction = std::trunc(absNoise(i + 425) * 7.7 + phase * 4.1) / 3 +
                                 noise(seed + i - 20) + noise(i - 20) * phase;
        const double q = triangleWave(static_cast<float>(absNoise(i + 425) * 5.7 + phase * 1.1)) * fanBoost;
        drawPhotonFan(static_cast<float>(length), rays, static_cast<float>(q * q), static_cast<float>(frame.x),
                      static_cast<float>(frame.y), static_cast<float>(direction), context, r, g, b);
    }
}

void drawRandomFan(RenderContext& context, float length, int16_t rays, float fanBrightness, float x, float y,
                   float direction, float seedShift) {
    const int16_t total = static_cast<int16_t>(4 * (rays > 1 ? rays : 1));
    if (total <= 0) return;
    const int middle = total / 2;
    const float reach = static_cast<float>(halvedWhole((fanBrightness + 10.0) * length));
    const double start = direction * 0.0174407959;
    const double half = total * 0.5;
    const double shift = seedShift * 100.0;
    for (int m = 0; m < total; ++m) {
        const double theta = (m - middle) * 0.0043487549 + start;
        const double w = std::fabs(1 - std::fabs((middle - m) / half));
        // With phase 0 a negative noise gives a negative wave: those rays stay dark.
        const double t = triangleWave(static_cast<float>(noise(m + 100) + 2.0 * context.settings.phase)) + 0.1;
        const double v = absNoise(truncToInt32(m + 800 + shift + direction)) * w * w * fanBrightness * t;
        drawSpike(context, x, y, x + reach * engineSin(theta), y + reach * engineCos(theta), v * context.settings.tintR,
                  v * context.settings.tintG, v * context.settings.tintB);
    }
}

void renderRandomFan(const FlareElement& element, RenderContext& context) {
    const ElementFrame frame = elementFrame(element, context);
    const double k = frame.k;
    // The fans are lit in the element's colour through a private copy of
    // the context, so the caller's tints stay as they are.
    RenderContext fanContext = context;
    fanContext.settings.tintR = static_cast<float>(element.color1[0] * static_cast<double>(element.brightness) *
                                          context.settings.colorR * k / 255);
    fanContext.settings.tintG = static_cast<float>(element.color1[1] * static_cast<double>(element.brightness) *
                                          context.settings.colorG * k / 255);
    fanContext.settings.tintB = static_cast<float>(element.color1[2] * static_cast<double>(element.brightness) *
                                          context.settings.colorB * k / 255);
    float brightest = fanContext.settings.tintR;
    if (fanContext.settings.tintG > brightest) brightest = fanContext.settings.tintG;
    if (fanContext.settings.tintB > brightest) brightest = fanContext.settings.tintB;
    const double fanBase = 2.0 * brightest;
    const double size = static_cast<double>(context.settings.scale) * element.scale;
    const double lengthBase = context.settings.width * 0.05;
    const double baseAngle = element.angle - 15.0;
    const float x = static_cast<float>(frame.x);
    const float y = static_cast<float>(frame.y);

    int32_t steps = element.count > 1 ? element.count : 1;
    if (steps > work_limits::kMostRandomFanSteps) steps = work_limits::kMostRandomFanSteps;
    for (int32_t m = 0; m < steps; ++m) {
        const int32_t i = element.seed1 + m;
        const double jitter = noise(i + 900) * context.settings.phase * 42.324;
        const double c = noise(31 * element.seed1 - 4 + 30 * m);
        const double length = (absNoise(i + 250) + 0.2) * size * lengthBase;
        const int16_t rays = static_cast<int16_t>((absNoise(i + 850) + 0.2) * 80);
        const double brightness = (absNoise(i + 175) + 0.25) * fanBase;
        // Two fans pointing opposite ways.
        drawRandomFan(fanContext, static_cast<float>(length), rays, static_cast<float>(brightness), x, y,
                      static_cast<float>(c * 180 + baseAngle + jitter), 0.0f);
        drawRandomFan(fanContext, static_cast<float>(length), rays, static_cast<float>(brightness), x, y,
                      static_cast<float>((c + 1) * 180 + baseAngle + jitter), 0.0f);
    }
}
