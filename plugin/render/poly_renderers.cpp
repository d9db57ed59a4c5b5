// Single Poly, PolySpread and PolySpikeBall: polygon reflections. Single
// Poly is one soft-edged regular polygon, the aperture-shaped ghost;
// PolySpread scatters random soft polygons along the flare axis, mirrored
// through the image centre; PolySpikeBall is a star of shaded triangles
// fading from the element's colour at its centre to black at the tips.
// Polygon colours are bytes (0 to 255), unlike the intensities of rays.
#include <limits>

#include "plugin/render/angle_factors.h"
#include "plugin/render/engine_trig.h"
#include "plugin/render/numeric.h"
#include "plugin/render/poly_spike_outline.h"
#include "plugin/render/polygon.h"
#include "plugin/render/renderers.h"
#include "plugin/render/work_limits.h"

namespace {

struct Point {
    double x;
    double y;
};

bool hasPixels(const RenderContext& context) { return context.settings.width > 0 && context.settings.height > 0; }

Point imageCenter(const RenderContext& context) {
    return {context.settings.width / 2.0, context.settings.height / 2.0};
}

// The element's centre on the flare axis: the image centre plus position
// times the vector from the image centre to the flare centre.
Point axisPoint(const FlareElement& element, const RenderContext& context) {
    const Point i = imageCenter(context);
    return {i.x + (context.settings.centerX - i.x) * static_cast<double>(element.position),
            i.y + (context.settings.centerY - i.y) * static_cast<double>(element.position)};
}

// Twice the distance of (x, y) from the image centre: fastDistance of the
// doubled, truncated offsets. fastDistance reads only the low 16 bits of
// each offset, so an offset beyond them would wrap round to a small value
// and put a point far outside the image back at its centre; such offsets
// count as infinitely far instead.
double doubledCenterDistance(const Point& p, const RenderContext& context) {
    const double dx = context.settings.width * 0.5 - p.x;
    const double dy = context.settings.height * 0.5 - p.y;
    if (!(dx > -16384.0 && dx < 16384.0 && dy > -16384.0 && dy < 16384.0)) {
        return std::numeric_limits<double>::infinity();
    }
    return fastDistance(static_cast<int32_t>(dx) * 2, static_cast<int32_t>(dy) * 2);
}

// A light level as a colour byte: truncated and at most 255. Levels below
// 0 (a fade rate beyond the slider's range, from a file) and NaN give no
// light instead of wrapping round to a bright byte.
uint8_t colorByte(double level) {
    if (!(level > 0.0)) return 0;
    return level >= 255.0 ? 255 : static_cast<uint8_t>(level);
}

// Single Poly's centre fade: 1 at rate 0; a positive rate dims the element
// as it moves away from the image centre, a negative rate dims it near the
// centre. centring is 0 at the image centre and 1 from a quarter of the
// width away.
double centerFade(int16_t count, double centring) {
    const double rate = (count - 50) * 0.02;
    if (rate >= 0.0) return rate * (1.0 - centring) + (1.0 - rate);
    const double strength = -rate;
    return strength * centring + (1.0 - strength);
}

}  // namespace

void renderSinglePoly(const FlareElement& element, RenderContext& context) {
    if (!hasPixels(context)) return;
    const Point p = axisPoint(element, context);
    const double radius = static_cast<double>(context.settings.scale) * element.scale * (context.settings.width / 20);

    double intensity = static_cast<double>(context.settings.brightness) * element.brightness;
    if (element.option) {
        const double c = doubledCenterDistance(p, context) / context.settings.width;
        intensity *= centerFade(element.count, c > 0.5 ? 1.0 : 2.0 * c);
    }
    const auto channel = [&](uint8_t byte, float factor) {
        return colorByte(byte * intensity * element.brightness * factor);
    };
    const uint8_t color[4] = {channel(element.color1[0], context.settings.colorR),
                              channel(element.color1[1], context.settings.colorG),
                              channel(element.color1[2], context.settings.colorB), 255};
    drawSoftPolygon(element.softness, element.sides, static_cast<float>(radius), element.angle,
                    static_cast<float>(p.x), static_cast<float>(p.y), color, context, element.anamorphic);
}

void renderPolySpread(const FlareElement& element, RenderContext& context) {
    if (!hasPixels(context)) return;
    const double w = context.settings.width;
    const double h = context.settings.height;
    const double largest = h > w ? h : w;
    const Point center = imageCenter(context);
    const double d = doubledCenterDistance({context.settings.centerX, context.settings.centerY}, context);
    // Twice the flare's distance beyond the largest side hides every polygon.
    if (!(d < largest)) return;
    const double centring = d / (2.0 * w) > 0.5 ? 1.0 : d / w;

    const double spread = element.softness * 0.1;
    const double base = element.position - spread;
    const double span = (spread + element.position) - base;
    const double sc = static_cast<double>(context.settings.scale) * element.scale;
    const double intensity = static_cast<double>(context.settings.brightness) * element.brightness;
    const int32_t s1 = element.seed1;
    const int32_t s2 = element.seed2;
    const int32_t s3 = element.seed3;

    const int32_t polygons =
        element.count < work_limits::kMostSpreadPolygons ? element.count : work_limits::kMostSpreadPolygons;
    for (int32_t i = 0; i < polygons; ++i) {
        // Polygons vanish one by one as the flare centre leaves the image centre.
        if (!(largest - 0.25 * largest * absNoise(i) > d)) continue;
        const double n = noise(i + s1 + 900);
        const double jitter = noise(i + s1 + 600) * (d / w) * 0.5;
        double weight = 1.0 - (n < 0 ? -n : n);
        if (weight > 0.5) weight = 0.5;
        weight = weight * 1.5 * centring + 0.25;

        // t = 1 is the mirror image of the flare centre through the image centre.
        const double t = (jitter + n + 1.0) * span + base;
        const double qx = center.x + t * (center.x - context.settings.centerX);
        const double qy = center.y + t * (center.y - context.settings.centerY);
        const double radius = absNoise(i + s1 + 920) * w * 0.05 * sc + (context.settings.width / 20) * (n * n) * sc;
        const double rim = absNoise(i + s1 + 520) * 50.0;

        // Eight colour variations for a given brightness seed.
        const double dim = 1.0 - absNoise((i + s1 + 920) % 8 + s2);
        const auto channel = [&](int32_t mix, uint8_t byte, float factor) {
            return colorByte(dim * absNoise(mix % 8 + s2) * byte * weight * intensity * element.brightness * factor);
        };
        const uint8_t color[4] = {channel(s3 + s1 + i + 7200, element.color1[0], context.settings.colorR),
                                  channel(3 * s3 + s1 + i + 7400, element.color1[1], context.settings.colorG),
                                  channel(5 * s3 + s1 + i + 7500, element.color1[2], context.settings.colorB), 255};
        drawSoftPolygon(static_cast<float>(rim), element.sides, static_cast<float>(radius), element.angle,
                        static_cast<float>(qx), static_cast<float>(qy), color, context, element.anamorphic);
    }
}

SpikeOutline spikeOutline(const FlareElement& element, const RenderContext& context) {
    const Point p = axisPoint(element, context);
    SpikeOutline outline;
    outline.centerX = p.x;
    outline.centerY = p.y;
    // A 16-bit count of points, wrapping as such; at least 2.
    int16_t points = static_cast<int16_t>(2 * element.count + 50);
    if (points < 2) points = 2;
    if (points > work_limits::kMostSpikeBallPoints) points = work_limits::kMostSpikeBallPoints;
    int16_t turns = static_cast<int16_t>(points / 18);
    if (turns < 1) turns = 1;
    outline.points = points;
    outline.turns = turns;
    outline.step = turns * 6.2831853 / points;
    outline.rotation = element.angle * -kRotationDegreesToRadians;
    outline.baseRadius = (20 * context.settings.width / 100) * static_cast<double>(context.settings.scale) *
                         static_cast<double>(element.scale);
    return outline;
}

void spikePoint(const SpikeOutline& outline, const FlareElement& element, const RenderContext& context,
                int32_t i, float& x, float& y) {
    // The phase moves every spike's length, so the Lens Editor's preview
    // shows a different outline from the filter run.
    const double wave = noise(i + 765) + context.settings.phase + 4345.0;
    const double bulge = triangleWave(static_cast<float>((absNoise(i + 100) * 0.8 + 0.2) * wave)) + 0.6;
    const double theta = (noise(element.seed1 + i) * 0.4 + i) * outline.step + outline.rotation;
    const double reach = absNoise(element.seed2 + i + 58) + 0.3;
    double length = reach * reach * bulge * outline.baseRadius;
    if (length < 5.0) length = 5.0;
    const double across = length * engineSin(theta);
    x = static_cast<float>(outline.centerX + (element.anamorphic ? 2.0 * across : across));
    y = static_cast<float>(outline.centerY + length * engineCos(theta));
}

void renderPolySpikeBall(const FlareElement& element, RenderContext& context) {
    if (!hasPixels(context)) return;
    const SpikeOutline outline = spikeOutline(element, context);

    // One triangle record for every fill: the centre in the element's
    // colour, two outline points in black.
    ShadedPolygon triangle;
    triangle.vertexCount = 3;
    PolygonVertex& center = triangle.vertices[0];
    center.x = static_cast<float>(outline.centerX);
    center.y = static_cast<float>(outline.centerY);
    const auto channel = [&](uint8_t byte, float factor) {
        return colorByte(byte * static_cast<double>(element.brightness) * factor * 0.2);
    };
    center.color[0] = channel(element.color1[0], context.settings.colorR);
    center.color[1] = channel(element.color1[1], context.settings.colorG);
    center.color[2] = channel(element.color1[2], context.settings.colorB);
    center.color[3] = element.color1[3];
    for (int v = 1; v < 3; ++v) {
        for (int k = 0; k < 4; ++k) triangle.vertices[v].color[k] = 0;
    }
    const auto fill = [&](float ax, float ay, float bx, float by) {
        triangle.vertices[1].x = ax;
        triangle.vertices[1].y = ay;
        triangle.vertices[2].x = bx;
        triangle.vertices[2].y = by;
        // preparePolygon turns the edges; set the outline again each time.
        for (int e = 0; e < 3; ++e) {
            triangle.edgeFrom[e] = static_cast<int16_t>(e);
            triangle.edgeTo[e] = static_cast<int16_t>((e + 1) % 3);
        }
        preparePolygon(triangle);
        fillShadedPolygon(triangle, context);
    };

    // The points are made as they are needed, so nothing is allocated.
    float firstX, firstY;
    spikePoint(outline, element, context, 0, firstX, firstY);
    float lastX = firstX, lastY = firstY;
    for (int32_t i = 1; i < outline.points; ++i) {
        float x, y;
        spikePoint(outline, element, context, i, x, y);
        fill(lastX, lastY, x, y);
        lastX = x;
        lastY = y;
    }
    fill(firstX, firstY, lastX, lastY);
}
