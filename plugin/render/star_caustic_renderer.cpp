// Star Caustic: a caustic-like figure that faces the image centre and grows
// brighter the further the element sits from it. It is drawn as triangles:
// a flat core fan and a rim of shaded triangles fading to black.
#include <cmath>

#include "plugin/render/angle_factors.h"
#include "plugin/render/engine_trig.h"
#include "plugin/render/float_to_int.h"
#include "plugin/render/numeric.h"
#include "plugin/render/polygon.h"
#include "plugin/render/renderers.h"
#include "plugin/render/star_caustic.h"
#include "plugin/render/work_limits.h"

namespace {

// The element's distance from the image centre as a fraction of the width,
// at most 1: fastDistance of the doubled truncated offsets over twice the
// width. fastDistance works in 16 bits; offsets or distances past that range
// (elements more than 16383 pixels from the centre) would wrap to a wrong,
// even negative, distance, so those are measured exactly instead.
double centerDistance(float dx, float dy, int16_t width) {
    const int32_t tx = truncPinned(dx);
    const int32_t ty = truncPinned(dy);
    double twice = -1.0;
    if (tx >= -16383 && tx <= 16383 && ty >= -16383 && ty <= 16383) {
        const int32_t d = fastDistance(2 * tx, 2 * ty);
        if (d <= 32767) twice = d;
    }
    if (twice < 0.0) twice = 2.0 * std::sqrt(static_cast<double>(tx) * tx + static_cast<double>(ty) * ty);
    const double g = twice / (2.0 * width);
    return g < 1.0 ? g : 1.0;
}

// trunc(min(level, 255)) as a colour byte. A negative level (a negative
// brightness from a file) is no light rather than a wrapped byte.
uint8_t colorByte(double level) {
    if (!(level > 0.0)) return 0;
    return level < 255.0 ? static_cast<uint8_t>(level) : 255;
}

struct Point {
    float x;
    float y;
};

// Where the outline and core points of the figure land: local (a, b) with
// b pointing up, turned by the rotation and widened by the anamorphic factor.
struct CausticFrame {
    double radius;
    double step;  // angle between outline points
    double cosRot;
    double sinRot;
    double widen;
    float x;
    float y;
    int32_t points;

    Point place(double a, double b) const {
        return {static_cast<float>(x + widen * (a * cosRot + b * sinRot)),
                static_cast<float>(y - (b * cosRot - a * sinRot))};
    }
    // Outline point j (point `points` repeats point 0).
    Point outer(int32_t j) const {
        const double s = engineSin(angleOf(j));
        const double c = engineCos(angleOf(j));
        return place(radius * s * s * s, radius * c);
    }
    // Core point j: a flat astroid, 0.5 radius across and 0.08 high.
    Point inner(int32_t j) const {
        const double s = engineSin(angleOf(j));
        const double c = engineCos(angleOf(j));
        return place(0.25 * radius * s * s * s, 0.04 * radius * c * c * c);
    }
    double angleOf(int32_t j) const { return (j == points ? 0 : j) * step; }
};

// A triangle with its outline 0-1, 1-2, 2-0, ready to fill.
void setTriangle(ShadedPolygon& triangle, const Point (&p)[3], const uint8_t* const (&colors)[3]) {
    triangle.vertexCount = 3;
    for (int i = 0; i < 3; ++i) {
        triangle.vertices[i].x = p[i].x;
        triangle.vertices[i].y = p[i].y;
        for (int k = 0; k < 4; ++k) triangle.vertices[i].color[k] = colors[i][k];
        triangle.edgeFrom[i] = static_cast<int16_t>(i);
        triangle.edgeTo[i] = static_cast<int16_t>((i + 1) % 3);
    }
    preparePolygon(triangle);
}

}  // namespace

void drawCaustic(int16_t points, float radius, float angle, float x, float y, const uint8_t color[4],
                 RenderContext& context, uint8_t anamorphic) {
    if (radius < 3.0f) radius = 3.0f;
    if (points < 1) return;
    const double rotation = angle * kCornerDegreesToRadians;
    CausticFrame frame;
    frame.radius = radius;
    frame.step = 6.2831853 / points;
    frame.cosRot = engineCos(rotation);
    frame.sinRot = engineSin(rotation);
    frame.widen = anamorphic ? 2.0 : 1.0;
    frame.x = x;
    frame.y = y;
    frame.points = points;
    // The points are computed again for each pass rather than kept in
    // arrays: the same values, and nothing to allocate or fail.
    const uint8_t black[4] = {0, 0, 0, 0};
    const Point center = {x, y};
    ShadedPolygon triangle;

    // Core: a fan of flat triangles around the centre.
    Point inner = frame.inner(0);
    for (int32_t j = 0; j < points; ++j) {
        const Point next = frame.inner(j + 1);
        setTriangle(triangle, {inner, next, center}, {color, color, color});
        fillPolygon(triangle, context);
        inner = next;
    }
    // Rim: two shaded triangles between each pair of core and outline points.
    inner = frame.inner(0);
    Point outer = frame.outer(0);
    for (int32_t j = 0; j < points; ++j) {
        const Point nextInner = frame.inner(j + 1);
        const Point nextOuter = frame.outer(j + 1);
        setTriangle(triangle, {inner, outer, nextOuter}, {color, black, black});
        fillShadedPolygon(triangle, context);
        setTriangle(triangle, {nextOuter, nextInner, inner}, {black, color, color});
        fillShadedPolygon(triangle, context);
        inner = nextInner;
        outer = nextOuter;
    }
}

StarCausticPlacement placeStarCaustic(const FlareElement& element, const RenderContext& context) {
    const double width = context.settings.width;
    const double height = context.settings.height;
    StarCausticPlacement place;
    place.x = width * 0.5 + (context.settings.centerX - width * 0.5) * element.position;
    place.y = height * 0.5 + (context.settings.centerY - height * 0.5) * element.position;
    place.dx = static_cast<float>(width * 0.5 - place.x);
    place.dy = static_cast<float>(height * 0.5 - place.y);
    place.distance = centerDistance(place.dx, place.dy, context.settings.width);
    // Turned to face the image centre (57.2 degrees to the radian, as the
    // figure has always been turned).
    place.facing = static_cast<float>(engineAtan2(place.dy, place.dx) * 57.2 + 90.0);
    return place;
}

void renderStarCaustic(const FlareElement& element, RenderContext& context) {
    if (context.settings.width < 1 || context.settings.height < 1) return;
    const StarCausticPlacement place = placeStarCaustic(element, context);
    const double g = place.distance;
    const float radius =
        static_cast<float>((context.settings.width / 10) * static_cast<double>(context.settings.scale) * element.scale);
    const uint8_t color[4] = {
        colorByte(g * context.settings.colorR * element.color1[0] * element.brightness),
        colorByte(g * context.settings.colorG * element.color1[1] * element.brightness),
        colorByte(g * context.settings.colorB * element.color1[2] * element.brightness),
        255,
    };
    // Light 0 leaves every pixel as it is (at the image centre g is 0).
    if (color[0] == 0 && color[1] == 0 && color[2] == 0) return;
    const int16_t points = element.sides < work_limits::kMostCausticPoints ? element.sides : work_limits::kMostCausticPoints;
    drawCaustic(points, radius, place.facing, static_cast<float>(place.x), static_cast<float>(place.y),
                color, context, element.anamorphic);
}
