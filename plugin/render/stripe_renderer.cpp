// Stripe: the long streak an anamorphic lens draws through a light. A band
// of parallel strokes, weighted by a tent across the band and each
// brightest in its middle, and with the element's option a thin two-line
// core in the second colour whose length follows the global brightness.
#include <cmath>

#include "plugin/render/angle_factors.h"
#include "plugin/render/engine_trig.h"
#include "plugin/render/light_ray.h"
#include "plugin/render/numeric.h"
#include "plugin/render/renderers.h"

namespace {

struct Vector {
    double x;
    double y;
};

// One stroke from a + offset to b + offset, brightest at its midpoint. A
// stroke reaching beyond the float range (an endless stripe, from a file's
// scale) has no pixels to light and is not drawn.
void drawStroke(RenderContext& context, const Vector& a, const Vector& b, const Vector& offset, double red,
                double green, double blue) {
    const RaySegment segment{static_cast<float>(a.x + offset.x), static_cast<float>(a.y + offset.y),
                             static_cast<float>(b.x + offset.x), static_cast<float>(b.y + offset.y),
                             static_cast<float>(red),              1.8f,
                             static_cast<float>(green),            static_cast<float>(blue),
                             2};
    if (!std::isfinite(segment.x0) || !std::isfinite(segment.y0) || !std::isfinite(segment.x1) ||
        !std::isfinite(segment.y1)) {
        return;
    }
    drawRay(segment, context);
}

double atMostOne(double value) { return value > 1.0 ? 1.0 : value; }

// The most band lines a 16-bit tent can weigh. Only a stored file's
// softness reaches past it (the slider's largest gives a tenth of the
// width); without the bound such a band would never end.
constexpr double kMostLines = 32767.0;

// The band lines [first, last] whose strokes can reach the render area.
// Line i lies (i - half) pixels across the stripe from its axis; a stroke
// lights pixels at most a few pixels from its line, plus the drift of the
// single-precision position the ray primitive steps along it. Lines
// further from every corner of the area are skipped, which changes no
// pixel and keeps wide bands on narrow areas cheap.
void reachingLines(const RenderContext& context, const Vector& center, const Vector& across, double half,
                   double length, int32_t lastLine, int32_t& first, int32_t& last) {
    first = 0;
    last = lastLine;
    const double corners[4][2] = {
        {0.0, 0.0}, {double(context.settings.width), 0.0}, {0.0, double(context.settings.height)},
        {double(context.settings.width), double(context.settings.height)}};
    double nearest = 0.0;
    double furthest = 0.0;
    for (int k = 0; k < 4; ++k) {
        const double s = (corners[k][0] - center.x) * across.x + (corners[k][1] - center.y) * across.y;
        if (k == 0 || s < nearest) nearest = s;
        if (k == 0 || s > furthest) furthest = s;
    }
    const double extent = std::fabs(center.x) + std::fabs(center.y) + length + half + 4.0;
    const double margin = 6.0 + (2.0 * length + 2.0) * extent * 0x1p-23;
    const double from = std::ceil(nearest - margin + half);
    const double to = std::floor(furthest + margin + half);
    if (!std::isfinite(from) || !std::isfinite(to)) return;
    if (from > first) first = from > last ? last + 1 : static_cast<int32_t>(from);
    if (to < last) last = to < first ? first - 1 : static_cast<int32_t>(to);
}

}  // namespace

void renderStripe(const FlareElement& element, RenderContext& context) {
    if (context.settings.width <= 0 || context.settings.height <= 0) return;
    const double w = context.settings.width;
    const double h = context.settings.height;
    const Vector center{w / 2 + (context.settings.centerX - w / 2) * static_cast<double>(element.position),
                        h / 2 + (context.settings.centerY - h / 2) * static_cast<double>(element.position)};

    // Below full global brightness the stripe dims with its square.
    const double dimming =
        context.settings.brightness < 1.0f ? double(context.settings.brightness) * context.settings.brightness : 1.0;
    const double b = element.brightness;
    const double levelR = element.color1[0] * b * context.settings.colorR * dimming / 255;
    const double levelG = element.color1[1] * b * context.settings.colorG * dimming / 255;
    const double levelB = element.color1[2] * b * context.settings.colorB * dimming / 255;

    const double sc = static_cast<double>(context.settings.scale) * element.scale;
    const double length = w * sc;  // half the stripe's length
    // The angle turns anticlockwise on the screen, whose rows grow downwards.
    const double theta = element.angle * -kRotationDegreesToRadians;
    const Vector along{engineCos(theta), engineSin(theta)};
    const Vector across{-along.y, along.x};
    const Vector start{center.x + length * along.x, center.y + length * along.y};
    const Vector end{center.x - length * along.x, center.y - length * along.y};

    // Band of lines one pixel apart, weighted by a tent that is 0 at both
    // ends: a band narrower than 2 pixels shows no line.
    double band = element.softness * 0.1 * w * 0.02;
    if (!(band >= 1.0)) band = 1.0;
    if (band > kMostLines) band = kMostLines;
    const double half = band * 0.5;
    const int16_t tentWidth = static_cast<int16_t>(band);
    int32_t first;
    int32_t last;
    reachingLines(context, center, across, half, length, static_cast<int32_t>(std::ceil(band)) - 1, first, last);
    for (int32_t i = first; i <= last; ++i) {
        const double u = tent(static_cast<int16_t>(i), tentWidth);
        const Vector offset{(i - half) * across.x, (i - half) * across.y};
        drawStroke(context, start, end, offset, atMostOne(u * levelR), atMostOne(u * levelG), atMostOne(u * levelB));
    }

    if (element.option) {
        const double coreR = element.color2[0] * b * context.settings.colorR * dimming / 255;
        const double coreG = element.color2[1] * b * context.settings.colorG * dimming / 255;
        const double coreB = element.color2[2] * b * context.settings.colorB * dimming / 255;
        const double coreLength = (context.settings.width / 3) * sc * context.settings.brightness;
        const Vector coreStart{center.x + coreLength * along.x, center.y + coreLength * along.y};
        const Vector coreEnd{center.x - coreLength * along.x, center.y - coreLength * along.y};
        drawStroke(context, coreStart, coreEnd, {-0.25 * across.x, -0.25 * across.y}, coreR, coreG, coreB);
        drawStroke(context, coreStart, coreEnd, {0.25 * across.x, 0.25 * across.y}, coreR, coreG, coreB);
    }
}
