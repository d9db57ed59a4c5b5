// Aperture Reflection: when the flare centre comes near an image border,
// combs of light rays enter the picture from that border, as if reflected
// off the edge of the aperture. Each border is tested on its own; a border
// within reach gets a comb in the first colour and, with the "Do Core"
// option, a shorter core comb in the second colour.
#include <cmath>

#include "plugin/render/angle_factors.h"
#include "plugin/render/aperture_comb.h"
#include "plugin/render/engine_trig.h"
#include "plugin/render/light_ray.h"
#include "plugin/render/float_to_int.h"
#include "plugin/render/numeric.h"
#include "plugin/render/renderers.h"
#include "plugin/render/work_limits.h"

namespace {

// trunc(value) as a 32-bit length, saturating past the 32-bit range (a
// stored file's scale can get there); such rays reach far beyond any
// render area either way. NaN is 0.
int32_t reachOf(double value) {
    if (!(value > -2147483649.0)) return value == value ? INT32_MIN : 0;
    if (!(value < 2147483648.0)) return INT32_MAX;
    return static_cast<int32_t>(value);
}

double unitClamp(double value) {
    if (!(value > 0.0)) return 0.0;  // NaN too
    return value < 1.0 ? value : 1.0;
}

struct Levels {
    double r;
    double g;
    double b;
};

// One image border: how far the flare centre lies from it (border moved
// outwards by the aperture offset), where its combs start and which way
// they turn.
struct Border {
    double distance;
    float x;
    float y;
    float angle;
    bool noisyCore;  // the left border's core comb is drawn without noise
};

}  // namespace

void drawApertureComb(float length, int16_t rays, float fanBrightness, float x, float y, float angle,
                      RenderContext& context, float r, float g, float b, float noiseAmount, float spacing,
                      float size) {
    if (rays <= 0 || context.settings.width < 1) return;
    const int16_t raysDrawn = rays < work_limits::kMostApertureRays ? rays : work_limits::kMostApertureRays;
    const double half = rays * 0.5;
    const int32_t halfCount = rays / 2;
    const double step = static_cast<double>(size) / rays * spacing;
    // The noise slides with the comb's place, so a comb moving along its
    // border changes smoothly.
    const double slide = (static_cast<double>(x) + y) / context.settings.width * 600.0;
    const int32_t reach = reachOf((static_cast<double>(fanBrightness) + 10.0) * length);
    const double a = angle * kCornerDegreesToRadians;
    const double alongX = engineCos(a);
    const double alongY = engineSin(a);
    const double rr = static_cast<double>(r) * r;
    const double gg = static_cast<double>(g) * g;
    const double bb = static_cast<double>(b) * b;

    for (int32_t m = 0; m < raysDrawn; ++m) {
        const float noiseAt = static_cast<float>((m - halfCount + 801) + slide + angle);
        const double p = smoothNoise(noiseAt) * noiseAmount + 1.0;
        const double q = 1.0 - std::fabs((halfCount - m) / half);
        const double rayLength = (q * 0.75 + 0.25) * reach;
        const double phi = a + p * 0.003 * (m - half);
        const double l = -(m - half) * step * 0.5;
        const double startX = x + l * alongX;
        const double startY = y + l * alongY;
        const double t = fanBrightness * p * q * q;
        RaySegment ray;
        ray.x0 = static_cast<float>(startX);
        ray.y0 = static_cast<float>(startY);
        ray.x1 = static_cast<float>(startX - rayLength * engineSin(phi));
        ray.y1 = static_cast<float>(startY + rayLength * engineCos(phi));
        ray.red = static_cast<float>(unitClamp(t * rr));
        ray.width = 1.8f;
        ray.green = static_cast<float>(unitClamp(t * gg));
        ray.blue = static_cast<float>(unitClamp(t * bb));
        ray.fadeMode = 1;
        drawRay(ray, context);
    }
}

void renderApertureReflection(const FlareElement& element, RenderContext& context) {
    if (context.settings.width < 1 || context.settings.height < 1) return;
    const double width = context.settings.width;
    const double height = context.settings.height;
    // The combs start at the element's place on the flare axis, but whether
    // a border is within reach depends on the flare centre itself.
    const float px = static_cast<float>(width * 0.5 + (context.settings.centerX - width * 0.5) * element.position);
    const float py = static_cast<float>(height * 0.5 + (context.settings.centerY - height * 0.5) * element.position);
    const double k = (width * 0.003125 + 1.0) * 0.5;

    const double baseR = element.brightness * static_cast<double>(context.settings.colorR) * k;
    const double baseG = element.brightness * static_cast<double>(context.settings.colorG) * k;
    const double baseB = element.brightness * static_cast<double>(context.settings.colorB) * k;
    const Levels outer = {element.color1[0] / 255.0 * baseR, element.color1[1] / 255.0 * baseG,
                          element.color1[2] / 255.0 * baseB};
    const Levels core = {element.color2[0] / 255.0 * baseR, element.color2[1] / 255.0 * baseG,
                         element.color2[2] / 255.0 * baseB};

    const float length = static_cast<float>((context.settings.width / 4) * static_cast<double>(element.scale));
    const float coreLength = static_cast<float>(length * static_cast<double>(0.33333334f));
    const float spacing = static_cast<float>(element.count * 0.05);
    const float noiseAmount = static_cast<float>((element.sides - 3) * 0.0625);
    double reach = (element.seed1 * 0.00003125 + 0.05) * width;
    if (!(reach > 0.0)) reach = 0.01;  // never 0: the strength divides by it
    const double shift = (element.seed2 - 1000) * width * 0.000125;
    const float size = static_cast<float>(reach);

    const Border borders[4] = {
        {std::fabs(-shift - context.settings.centerX), 0.0f, py, -90.0f, false},
        {std::fabs(width + shift - context.settings.centerX), static_cast<float>(width), py, 90.0f, true},
        {std::fabs(-shift - context.settings.centerY), px, 0.0f, 0.0f, true},
        {std::fabs(height + shift - context.settings.centerY), px, static_cast<float>(height), 180.0f, true},
    };
    const double reachCubed = reach * reach * reach;
    for (const Border& border : borders) {
        if (!(border.distance < reach)) continue;
        double strength = 1.0 - border.distance * border.distance * border.distance / reachCubed;
        if (strength < 0.0) strength = 0.0;
        const double rays = element.softness * 5.0 * (strength * 0.5 + 0.5);
        drawApertureComb(length, truncTo16(rays), 1.0f, border.x, border.y, border.angle, context,
                         static_cast<float>(strength * outer.r), static_cast<float>(strength * outer.g),
                         static_cast<float>(strength * outer.b), noiseAmount, spacing, size);
        if (element.option) {
            drawApertureComb(coreLength, truncTo16(rays * 0.5), 1.0f, border.x, border.y, border.angle, context,
                             static_cast<float>(strength * core.r), static_cast<float>(strength * core.g),
                             static_cast<float>(strength * core.b), border.noisyCore ? noiseAmount : 0.0f,
                             static_cast<float>(spacing * 0.5), size);
        }
    }
}
