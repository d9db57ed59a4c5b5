// Chroma Fan and Chroma Hoop: chromatic aberration drawn as every stroke
// three times, once per colour byte, with the red, green and blue copies
// displaced against each other. Each stroke is a drawRay brightest at its
// middle and carries light in one channel only.
#include <cmath>

#include "plugin/render/angle_factors.h"
#include "plugin/render/engine_trig.h"
#include "plugin/render/float_to_int.h"
#include "plugin/render/light_ray.h"
#include "plugin/render/numeric.h"
#include "plugin/render/renderers.h"
#include "plugin/render/work_limits.h"

namespace {

struct Point {
    double x;
    double y;
};

Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point operator*(double s, Point a) { return {s * a.x, s * a.y}; }

// The element's centre on the flare axis.
Point elementCenter(const FlareElement& element, const RenderContext& context) {
    const double w = context.settings.width;
    const double h = context.settings.height;
    return {w / 2 + (context.settings.centerX - w / 2) * static_cast<double>(element.position),
            h / 2 + (context.settings.centerY - h / 2) * static_cast<double>(element.position)};
}

// The low 16 bits as a signed value.
int16_t lowHalf(uint32_t value) {
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}

enum Channel { kRed, kGreen, kBlue };

// One stroke in one colour channel, brightest at its middle.
void drawChannelStroke(RenderContext& context, Channel channel, double intensity, Point from, Point to) {
    const float light = static_cast<float>(intensity);
    const RaySegment segment{static_cast<float>(from.x), static_cast<float>(from.y),
                             static_cast<float>(to.x),   static_cast<float>(to.y),
                             channel == kRed ? light : 0.0f, 1.8f,
                             channel == kGreen ? light : 0.0f, channel == kBlue ? light : 0.0f,
                             2};
    drawRay(segment, context);
}

double channelLevel(uint8_t color, float brightness, float contextColor, double k) {
    const double level = std::fabs(color * static_cast<double>(brightness) * contextColor * k / 255 * 0.1);
    return level < 1.0 ? level : 1.0;
}

}  // namespace

void renderChromaFan(const FlareElement& element, RenderContext& context) {
    // The segment length and the fade divide by the cycle count; without
    // cycles there are no segments to draw.
    int cycles = element.count;
    if (cycles < 1) return;
    if (cycles > work_limits::kMostChromaFanCycles) cycles = work_limits::kMostChromaFanCycles;

    const Point center = elementCenter(element, context);
    const double w = context.settings.width;
    const double k = (w * 0.003125 + 1) * 0.5;
    const double levelR = channelLevel(element.color1[0], element.brightness, context.settings.colorR, k);
    const double levelG = channelLevel(element.color1[1], element.brightness, context.settings.colorG, k);
    const double levelB = channelLevel(element.color1[2], element.brightness, context.settings.colorB, k);

    const double size = static_cast<double>(context.settings.scale) * element.scale;
    int32_t rays = element.sides * 30;
    if (rays < 1) rays = 1;
    const double half = rays * 0.5;
    // The spacing and taper keep following the stored ray count; only the
    // rays past the bound are left out.
    int32_t raysDrawn = rays < work_limits::kMostChromaFanRays ? rays : work_limits::kMostChromaFanRays;
    if (int64_t(raysDrawn) * cycles > work_limits::kMostChromaFanSegments)
        raysDrawn = static_cast<int32_t>(work_limits::kMostChromaFanSegments / cycles);
    const double step = element.seed1 * 0.09000000008999999 * kRotationDegreesToRadians / rays;
    const double rotation = element.angle * -kRotationDegreesToRadians;
    const double jitter = (element.seed3 + 50) * 0.001;
    const double radialStart = (element.seed2 - 1) * 0.0005 * size * w;
    const double segmentLength = size * w * 0.15 / cycles;
    const double chromaShift = element.softness * 0.01;
    const double stretch = element.anamorphic ? 2.0 : 1.0;

    for (int32_t i = 0; i < raysDrawn; ++i) {
        const double taper = element.option ? (half - std::fabs(i - half)) / half : 1.0;
        const double theta = noise(i) * jitter * step + (i - half) * step + rotation;
        const Point unit{-engineSin(theta) * stretch, engineCos(theta)};
        const Point start = radialStart * unit;
        const Point shift = (chromaShift * segmentLength) * unit;
        for (int j = 0; j < cycles; ++j) {
            // Segments dim outwards; red sits slightly inwards, blue outwards.
            const double fade = static_cast<double>(cycles - j) / cycles;
            const Point a = start + (j * segmentLength) * unit;
            const Point b = start + ((j + 1) * segmentLength) * unit;
            const double red = fade * levelR * taper;
            drawChannelStroke(context, kRed, red, center + (a - shift), center + (b - shift));
            drawChannelStroke(context, kRed, red, center - (a - shift), center - (b - shift));
            const double green = fade * levelG * taper;
            drawChannelStroke(context, kGreen, green, center + a, center + b);
            drawChannelStroke(context, kGreen, green, center - a, center - b);
            const double blue = fade * levelB * taper;
            drawChannelStroke(context, kBlue, blue, center + (a + shift), center + (b + shift));
            drawChannelStroke(context, kBlue, blue, center - (a + shift), center - (b + shift));
        }
    }
}

void renderChromaHoop(const FlareElement& element, RenderContext& context) {
    const int32_t points = element.count * 25;
    if (points < 1) return;  // no points, and the arc step would divide by 0
    // The arc keeps its stored spacing; points past the bound are left out.
    const int32_t pointsDrawn =
        points < work_limits::kMostChromaHoopPoints ? points : work_limits::kMostChromaHoopPoints;

    const double w = context.settings.width;
    const double h = context.settings.height;
    const Point center = elementCenter(element, context);
    const Point flare{context.settings.centerX, context.settings.centerY};

    // Strength grows with the flare centre's distance from the image
    // centre: nothing at all when the two coincide. Only the low 16 bits of
    // the doubled offsets count, so they are doubled in unsigned arithmetic.
    const int16_t offsetX = lowHalf(static_cast<uint32_t>(truncToInt32(w * 0.5 - context.settings.centerX)) * 2u);
    const int16_t offsetY = lowHalf(static_cast<uint32_t>(truncToInt32(h * 0.5 - context.settings.centerY)) * 2u);
    const int16_t distance = static_cast<int16_t>(fastDistance(offsetX, offsetY));
    double g = distance / (2.0 * context.settings.width);
    if (g < 1) g = g * g;

    const double sizeFactor = w * 0.003125;
    const double levelR = element.brightness * static_cast<double>(context.settings.colorR) * g * sizeFactor *
                          element.color1[0] / 255;
    const double levelG = element.brightness * static_cast<double>(context.settings.colorG) * g * sizeFactor *
                          element.color1[1] / 255;
    const double levelB = element.brightness * static_cast<double>(context.settings.colorB) * g * sizeFactor *
                          element.color1[2] / 255;

    const double size = static_cast<double>(context.settings.scale) * element.scale;
    const double inner = element.softness * 0.1;
    double half = points * 0.5;
    if (half < 1) half = 1;
    const double arcStep = element.seed1 * 0.0005 * 3.141592626891544 / points;
    const double arcOffset = arcStep * 0.5;
    const double jitter = (element.sides - 2) * 0.06666666666666667;
    const double spreadWeight = (element.angle + 90.0) * 0.0016666667;
    const double spread = spreadWeight * inner + (1 - spreadWeight);
    const Point offset = center - flare;

    for (int32_t i = 0; i < pointsDrawn; ++i) {
        double fade = 0.2;
        if (i > half) {
            const double tail = (points - i) / half;
            fade = tail * tail * 0.2;
        }
        const double outward = 1 - static_cast<double>(points - i) / points;
        const Point radius = (size * (1 - outward * outward) + 1) * offset;
        const double along = i * arcStep + arcOffset;
        // The two halves mirror each other, each with its own jitter.
        const double angles[2] = {noise(1000 + 2 * i) * jitter * arcOffset + along,
                                  -(noise(1001 + 2 * i) * jitter * arcOffset + along)};
        const double strengths[2] = {(noise(i) * jitter + 1) * fade, (noise(6000 + i) * jitter + 1) * fade};
        for (int side = 0; side < 2; ++side) {
            const double c = engineCos(angles[side]);
            const double s = engineSin(angles[side]);
            const Point hoop = center + Point{radius.x * c + radius.y * s, radius.y * c - radius.x * s};
            Point d = hoop - flare;
            if (element.anamorphic) d.x *= 2;
            const double m = strengths[side];
            // Radial strokes towards the flare centre: green on the hoop, red
            // and blue pushed apart by the spread.
            drawChannelStroke(context, kGreen, m * levelG, flare + d, flare + inner * d);
            drawChannelStroke(context, kRed, m * levelR, flare + Point{d.x / spread, d.y / spread},
                              flare + Point{inner * d.x / spread, inner * d.y / spread});
            drawChannelStroke(context, kBlue, m * levelB, flare + spread * d, flare + inner * spread * d);
        }
    }
}
