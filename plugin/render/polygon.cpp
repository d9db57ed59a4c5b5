#include "plugin/render/polygon.h"

#include <cmath>

#include "plugin/render/angle_factors.h"
#include "plugin/render/engine_trig.h"
#include "plugin/render/float_to_int.h"
#include "plugin/render/tile_pixel.h"

namespace {

// A truncated box coordinate as a 16-bit value, saturating: rows and
// columns beyond the 16-bit range are never inside a tile.
int16_t boxCoordinate(float value) {
    const int32_t v = truncPinned(value);
    return static_cast<int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}

int32_t usedCount(const ShadedPolygon& polygon) {
    const int32_t n = polygon.vertexCount;
    return n < 0 ? 0 : (n > kMaxPolygonVertices ? kMaxPolygonVertices : n);
}

// The first two edges crossing the line at y, in index order.
bool findCrossingEdges(const ShadedPolygon& polygon, float y, int32_t edges[2]) {
    int32_t found = 0;
    const int32_t count = usedCount(polygon);
    for (int32_t i = 0; i < count && found < 2; ++i) {
        const float yFrom = polygon.vertices[polygon.edgeFrom[i]].y;
        const float yTo = polygon.vertices[polygon.edgeTo[i]].y;
        if (yFrom < y && y <= yTo) edges[found++] = i;
    }
    return found == 2;
}

// Fraction of the way along edge i at which it meets the line at y.
double crossingFraction(const ShadedPolygon& polygon, int32_t i, float y) {
    const PolygonVertex& from = polygon.vertices[polygon.edgeFrom[i]];
    const PolygonVertex& to = polygon.vertices[polygon.edgeTo[i]];
    return (static_cast<double>(y) - from.y) / (static_cast<double>(to.y) - from.y);
}

double crossingX(const ShadedPolygon& polygon, int32_t i, double t) {
    const PolygonVertex& from = polygon.vertices[polygon.edgeFrom[i]];
    const PolygonVertex& to = polygon.vertices[polygon.edgeTo[i]];
    return t * (static_cast<double>(to.x) - from.x) + from.x;
}

inline uint8_t* pixelBytes(RenderContext& context, int32_t column, int32_t row) {
    return tilePixel(context.target, column, row);
}

// Rows of the polygon's box that lie in the tile: [first, last].
void tileRows(const ShadedPolygon& polygon, const RenderContext& context, int32_t& first, int32_t& last) {
    first = polygon.minY > context.target.tileTop ? polygon.minY : context.target.tileTop;
    last = polygon.maxY < context.target.tileBottom - 1 ? polygon.maxY : context.target.tileBottom - 1;
}

}  // namespace

void preparePolygon(ShadedPolygon& polygon) {
    const int32_t count = usedCount(polygon);
    if (count == 0) {
        polygon.minX = polygon.minY = 0;
        polygon.maxX = polygon.maxY = -1;
        return;
    }
    float minX = polygon.vertices[0].x;
    float maxX = minX;
    float minY = polygon.vertices[0].y;
    float maxY = minY;
    for (int32_t i = 1; i < count; ++i) {
        const PolygonVertex& v = polygon.vertices[i];
        if (v.x > maxX) maxX = v.x;
        if (v.x < minX) minX = v.x;
        if (v.y > maxY) maxY = v.y;
        if (v.y < minY) minY = v.y;
    }
    polygon.minX = boxCoordinate(minX);
    polygon.maxX = boxCoordinate(maxX);
    polygon.minY = boxCoordinate(minY);
    polygon.maxY = boxCoordinate(maxY);
    for (int32_t i = 0; i < count; ++i) {
        if (polygon.vertices[polygon.edgeFrom[i]].y > polygon.vertices[polygon.edgeTo[i]].y) {
            const int16_t from = polygon.edgeFrom[i];
            polygon.edgeFrom[i] = polygon.edgeTo[i];
            polygon.edgeTo[i] = from;
        }
    }
}

bool findSpan(const ShadedPolygon& polygon, float y, double& left, double& right) {
    int32_t edges[2];
    if (!findCrossingEdges(polygon, y, edges)) return false;
    const double first = crossingX(polygon, edges[0], crossingFraction(polygon, edges[0], y));
    const double second = crossingX(polygon, edges[1], crossingFraction(polygon, edges[1], y));
    if (first < second) {
        left = first;
        right = second;
    } else {
        left = second;
        right = first;
    }
    return true;
}

bool findShadedSpan(const ShadedPolygon& polygon, float y, double& left, double& right,
                    uint8_t leftColor[4], uint8_t rightColor[4]) {
    int32_t edges[2];
    if (!findCrossingEdges(polygon, y, edges)) return false;
    double x[2];
    uint8_t color[2][4];
    for (int e = 0; e < 2; ++e) {
        const double t = crossingFraction(polygon, edges[e], y);
        x[e] = crossingX(polygon, edges[e], t);
        // A crossing lies within its edge (0 < t <= 1); only non-finite
        // vertices give a t outside it, whose colour is then the start's.
        const double along = t >= 0.0 ? (t <= 1.0 ? t : 1.0) : 0.0;
        const uint8_t* from = polygon.vertices[polygon.edgeFrom[edges[e]]].color;
        const uint8_t* to = polygon.vertices[polygon.edgeTo[edges[e]]].color;
        for (int k = 0; k < 4; ++k) {
            color[e][k] = static_cast<uint8_t>(static_cast<int32_t>((to[k] - from[k]) * along + from[k]));
        }
    }
    const int l = x[0] < x[1] ? 0 : 1;
    left = x[l];
    right = x[1 - l];
    for (int k = 0; k < 4; ++k) {
        leftColor[k] = color[l][k];
        rightColor[k] = color[1 - l][k];
    }
    return true;
}

void fillPolygon(const ShadedPolygon& polygon, RenderContext& context) {
    if (usedCount(polygon) == 0) return;
    const uint8_t* light = polygon.vertices[0].color;
    const uint8_t* table = context.target.table;
    const uint8_t* red = table + light[0];
    const uint8_t* green = table + light[1];
    const uint8_t* blue = table + light[2];
    int32_t firstRow;
    int32_t lastRow;
    tileRows(polygon, context, firstRow, lastRow);
    for (int32_t row = firstRow; row <= lastRow; ++row) {
        double left;
        double right;
        if (!findSpan(polygon, static_cast<float>(row), left, right)) continue;
        int32_t first = truncPinned(left + 1.0);
        int32_t last = truncPinned(right);
        if (first < context.target.tileLeft) first = context.target.tileLeft;
        if (last > context.target.tileRight - 1) last = context.target.tileRight - 1;
        if (first > last) continue;
        uint8_t* bytes = pixelBytes(context, first, row);
        for (int32_t column = first; column <= last; ++column, bytes += context.target.planes) {
            bytes[0] = red[bytes[0] * 256];
            bytes[1] = green[bytes[1] * 256];
            bytes[2] = blue[bytes[2] * 256];
        }
    }
}

void fillShadedPolygon(const ShadedPolygon& polygon, RenderContext& context) {
    const uint8_t* table = context.target.table;
    int32_t firstRow;
    int32_t lastRow;
    tileRows(polygon, context, firstRow, lastRow);
    for (int32_t row = firstRow; row <= lastRow; ++row) {
        double left;
        double right;
        uint8_t leftColor[4];
        uint8_t rightColor[4];
        if (!findShadedSpan(polygon, static_cast<float>(row), left, right, leftColor, rightColor)) continue;
        const int32_t xs = left < 0.0 ? truncPinned(left - 1.0) : truncPinned(left);
        const int32_t xe = right < 0.0 ? truncPinned(right - 1.0) : truncPinned(right);
        double w = right - left;
        if (w == 0.0) w = 1.0;
        // 8.8 fixed-point colour and its step per column, as 16-bit values
        // that wrap like the hardware's 16-bit registers.
        uint16_t step[3];
        uint16_t acc[3];
        for (int k = 0; k < 3; ++k) {
            const int16_t s = static_cast<int16_t>(truncPinned((rightColor[k] - leftColor[k]) * 256.0 / w));
            step[k] = static_cast<uint16_t>(s);
            acc[k] = static_cast<uint16_t>(truncPinned(s * ((xs + 1) - left) + leftColor[k] * 256.0));
        }
        int32_t first = xs + 1;
        int32_t last = xe;
        if (first < context.target.tileLeft) {
            // Columns left of the tile only advance the colour.
            const uint32_t skipped = static_cast<uint32_t>(context.target.tileLeft - first);
            for (int k = 0; k < 3; ++k) acc[k] = static_cast<uint16_t>(acc[k] + skipped * step[k]);
            first = context.target.tileLeft;
        }
        if (last > context.target.tileRight - 1) last = context.target.tileRight - 1;
        if (first > last) continue;
        uint8_t* bytes = pixelBytes(context, first, row);
        for (int32_t column = first; column <= last; ++column, bytes += context.target.planes) {
            for (int k = 0; k < 3; ++k) {
                bytes[k] = table[bytes[k] * 256 + (acc[k] >> 8)];
                acc[k] = static_cast<uint16_t>(acc[k] + step[k]);
            }
        }
    }
}

SoftPolygonPoints softPolygonPoints(float softness, int16_t sides, float radius) {
    if (sides <= 0) return {0, 0};
    if (radius < 3.0f) radius = 3.0f;
    double t = softness * static_cast<double>(radius) * 0.01;
    if (t < 2.0) t = 2.0;
    int32_t n = 72 / sides;
    if (n > 12) n = 12;
    // With n = 0 (sides above 72) the quotient is infinite and n stays.
    if (n > 0 && t / n < 2.0) n = truncPinned(t * 0.5);
    int32_t total = sides * (n + 1) + 1;
    while (total > 72) {
        total -= sides;
        n -= 1;
    }
    return {n, total};
}

namespace {

// The plain polygon drawn when the sides leave no room for rounded corners:
// one vertex per corner at the radius (where the soft rim would be at half
// strength), flat filled, no rim. More than 72 sides are drawn with 72.
void drawPlainPolygon(int16_t sides, double radius, double firstAngle, double cornerAngle, float centerX,
                      float centerY, const uint8_t color[4], RenderContext& context, bool anamorphic) {
    ShadedPolygon polygon;
    int32_t count = sides;
    if (count > kMaxPolygonVertices) {
        count = kMaxPolygonVertices;
        cornerAngle = static_cast<float>(6.2831853 / count);
    }
    polygon.vertexCount = static_cast<int16_t>(count);
    const double widen = anamorphic ? 2.0 : 1.0;
    for (int32_t k = 0; k < count; ++k) {
        const double a = firstAngle + k * cornerAngle;
        PolygonVertex& v = polygon.vertices[k];
        v.x = static_cast<float>(centerX + widen * radius * engineSin(a));
        v.y = static_cast<float>(centerY - radius * engineCos(a));
        for (int c = 0; c < 4; ++c) v.color[c] = color[c];
        polygon.edgeFrom[k] = static_cast<int16_t>(k);
        polygon.edgeTo[k] = static_cast<int16_t>((k + 1) % count);
    }
    preparePolygon(polygon);
    fillPolygon(polygon, context);
}

}  // namespace

void drawSoftPolygon(float softness, int16_t sides, float radius, float angle, float centerX, float centerY,
                     const uint8_t color[4], RenderContext& context, uint8_t anamorphic) {
    const double hx = anamorphic ? 2.0 * radius : static_cast<double>(radius);
    if (context.settings.width < centerX - hx || centerX + hx < 0.0 ||
        context.settings.height < centerY - static_cast<double>(radius) ||
        centerY + static_cast<double>(radius) < 0.0) {
        return;
    }
    // No corners, no polygon (and no division by zero).
    if (sides <= 0) return;

    if (radius < 3.0f) radius = 3.0f;
    double t = softness * static_cast<double>(radius) * 0.01;
    if (t < 2.0) t = 2.0;
    const SoftPolygonPoints points = softPolygonPoints(softness, sides, radius);
    const int32_t n = points.perCorner;
    const int32_t total = points.total;

    const float cornerAngle = static_cast<float>(6.2831853 / sides);
    const double firstAngle = angle * kCornerDegreesToRadians;
    const double widen = anamorphic ? 2.0 : 1.0;
    // Every point of the outline (rim, core or plain polygon) lies within
    // |radius - 1.5t| + 2t of the centre, widened across; with a pixel to
    // spare for rounding, a polygon farther from the tile lights none of
    // its pixels, and a band of a tile skips its outline altogether.
    const double reach = std::fabs(radius - 1.5 * t) + 2.0 * t + 2.0;
    if (centerY + reach < context.target.tileTop || centerY - reach > context.target.tileBottom ||
        centerX + widen * reach < context.target.tileLeft || centerX - widen * reach > context.target.tileRight) {
        return;
    }
    if (n <= 0) {
        // From 36 sides on no arc step per corner fits into the 72 points,
        // and the arc step E / n would divide by zero: draw the polygon
        // without a rim.
        drawPlainPolygon(sides, radius, firstAngle, cornerAngle, centerX, centerY, color, context, anamorphic != 0);
        return;
    }
    const float arcStep = static_cast<float>(cornerAngle / static_cast<double>(n));

    // At most 72 points, so the outline lives on the stack.
    float innerX[kMaxPolygonVertices];
    float innerY[kMaxPolygonVertices];
    float outerX[kMaxPolygonVertices];
    float outerY[kMaxPolygonVertices];
    const double cornerDistance = radius - 1.5 * t;
    int32_t index = 0;
    for (int32_t k = 0; k < sides; ++k) {
        const double a = firstAngle + k * static_cast<double>(cornerAngle);
        const double ox = centerX + widen * cornerDistance * engineSin(a);
        const double oy = centerY - cornerDistance * engineCos(a);
        for (int32_t m = 0; m <= n; ++m, ++index) {
            const float b = static_cast<float>((a - cornerAngle / 2.0) + m * static_cast<double>(arcStep));
            const double sinB = engineSin(b);
            const double cosB = engineCos(b);
            innerX[index] = static_cast<float>(ox + widen * t * sinB);
            innerY[index] = static_cast<float>(oy - t * cosB);
            outerX[index] = static_cast<float>(ox + widen * 2.0 * t * sinB);
            outerY[index] = static_cast<float>(oy - 2.0 * t * cosB);
        }
    }
    innerX[total - 1] = innerX[0];
    innerY[total - 1] = innerY[0];
    outerX[total - 1] = outerX[0];
    outerY[total - 1] = outerY[0];

    ShadedPolygon core;
    core.vertexCount = static_cast<int16_t>(total);
    for (int32_t i = 0; i < total; ++i) {
        PolygonVertex& v = core.vertices[i];
        v.x = innerX[i];
        v.y = innerY[i];
        for (int c = 0; c < 4; ++c) v.color[c] = color[c];
        core.edgeFrom[i] = static_cast<int16_t>(i);
        core.edgeTo[i] = static_cast<int16_t>(i + 1 < total ? i + 1 : 0);
    }
    preparePolygon(core);
    fillPolygon(core, context);

    ShadedPolygon rim;
    rim.vertexCount = 4;
    for (int32_t i = 0; i + 1 < total; ++i) {
        const float xs[4] = {innerX[i], outerX[i], outerX[i + 1], innerX[i + 1]};
        const float ys[4] = {innerY[i], outerY[i], outerY[i + 1], innerY[i + 1]};
        for (int e = 0; e < 4; ++e) {
            PolygonVertex& v = rim.vertices[e];
            v.x = xs[e];
            v.y = ys[e];
            const bool lit = e == 0 || e == 3;
            for (int c = 0; c < 4; ++c) v.color[c] = lit ? color[c] : 0;
            // preparePolygon turns edges; restore the outline for each quad.
            rim.edgeFrom[e] = static_cast<int16_t>(e);
            rim.edgeTo[e] = static_cast<int16_t>((e + 1) % 4);
        }
        preparePolygon(rim);
        fillShadedPolygon(rim, context);
    }
}
