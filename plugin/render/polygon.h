// Convex polygons with coloured vertices: a flat scan-line filler, a
// Gouraud-shaded filler, and the soft polygon (a rounded regular polygon
// whose rim fades to black), all clipped to the current tile.
#pragma once

#include <cstdint>

#include "plugin/render/render_context.h"

constexpr int kMaxPolygonVertices = 72;

struct PolygonVertex {
    float x;  // render-area pixels
    float y;
    uint8_t color[4];  // three colour bytes, and a fourth that is interpolated but never drawn
};

struct ShadedPolygon {
    int16_t vertexCount;  // vertices in use, and edges in use (at most 72)
    PolygonVertex vertices[kMaxPolygonVertices];
    int16_t edgeFrom[kMaxPolygonVertices];  // edge i runs from vertex edgeFrom[i] ...
    int16_t edgeTo[kMaxPolygonVertices];    // ... to vertex edgeTo[i]
    int16_t minX;  // bounding box, truncated; filled by preparePolygon
    int16_t maxX;
    int16_t minY;
    int16_t maxY;
};

// Fills the bounding box and turns every edge to run downwards (towards
// larger y). Call after setting vertices and edges, before filling.
void preparePolygon(ShadedPolygon& polygon);

// The two crossings of the outline with the horizontal line at y, left
// first. An edge crosses when y(from) < y <= y(to), so a vertex on the line
// counts for the edge ending there only; horizontal edges never cross.
// False when fewer than two edges cross.
bool findSpan(const ShadedPolygon& polygon, float y, double& left, double& right);

// As findSpan, with the four colour bytes interpolated at each crossing.
bool findShadedSpan(const ShadedPolygon& polygon, float y, double& left, double& right,
                    uint8_t leftColor[4], uint8_t rightColor[4]);

// Flat fill in the colour of vertex 0: in row r, columns trunc(left + 1)
// to trunc(right).
void fillPolygon(const ShadedPolygon& polygon, RenderContext& context);

// Fill with the colours interpolated along the edges and, in 8.8 fixed
// point, across each span.
void fillShadedPolygon(const ShadedPolygon& polygon, RenderContext& context);

// Arc points per corner and total outline points (the last repeating the
// first) of a soft polygon; perCorner is 0 or less from 36 sides on.
struct SoftPolygonPoints {
    int32_t perCorner;
    int32_t total;
};
SoftPolygonPoints softPolygonPoints(float softness, int16_t sides, float radius);

// A regular polygon with rounded corners around (centerX, centerY): a flat
// core in color and a rim of about softness % of the radius fading to black.
// angle is in degrees, 0 pointing up, growing clockwise; anamorphic doubles
// the horizontal extent.
void drawSoftPolygon(float softness, int16_t sides, float radius, float angle, float centerX, float centerY,
                     const uint8_t color[4], RenderContext& context, uint8_t anamorphic);
