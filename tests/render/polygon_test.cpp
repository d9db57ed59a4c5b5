#include "plugin/render/polygon.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "tests/support/render_area.h"

namespace {

using test_support::RenderArea;

struct Corner {
    float x;
    float y;
    uint8_t value;  // all three colour bytes
};

// A polygon over the corners in order, edges i -> i + 1 and last -> 0.
ShadedPolygon makePolygon(std::initializer_list<Corner> corners) {
    ShadedPolygon polygon{};
    int16_t i = 0;
    for (const Corner& c : corners) {
        polygon.vertices[i] = PolygonVertex{c.x, c.y, {c.value, c.value, c.value, 255}};
        ++i;
    }
    polygon.vertexCount = i;
    for (int16_t e = 0; e < i; ++e) {
        polygon.edgeFrom[e] = e;
        polygon.edgeTo[e] = static_cast<int16_t>((e + 1) % i);
    }
    preparePolygon(polygon);
    return polygon;
}

// Rows and columns of the area whose first colour byte is lit.
std::vector<std::pair<int, int>> litPixels(RenderArea& area) {
    std::vector<std::pair<int, int>> pixels;
    for (int r = 0; r < area.height(); ++r)
        for (int c = 0; c < area.width(); ++c)
            if (area.at(c, r, 0) != 0) pixels.emplace_back(c, r);
    return pixels;
}

const uint8_t kWarm[4] = {240, 160, 80, 255};

}  // namespace

TEST(Polygon, PrepareFindsTheBoxAndTurnsEdgesDownwards) {
    ShadedPolygon p = makePolygon({{10.7f, 3.2f, 1}, {25.9f, 12.6f, 1}, {4.5f, 18.9f, 1}});
    EXPECT_EQ(p.minX, 4);
    EXPECT_EQ(p.maxX, 25);
    EXPECT_EQ(p.minY, 3);
    EXPECT_EQ(p.maxY, 18);
    for (int e = 0; e < 3; ++e) EXPECT_LE(p.vertices[p.edgeFrom[e]].y, p.vertices[p.edgeTo[e]].y);
    EXPECT_EQ(p.edgeFrom[2], 0);  // 2 -> 0 ran upwards
    EXPECT_EQ(p.edgeTo[2], 2);
}

TEST(Polygon, AVertexOnTheLineCountsOnlyForTheEdgeEndingThere) {
    const ShadedPolygon diamond = makePolygon({{10, 0, 1}, {20, 10, 1}, {10, 20, 1}, {0, 10, 1}});
    double left = 0;
    double right = 0;
    EXPECT_FALSE(findSpan(diamond, 0.0f, left, right));  // only edges starting at the top
    ASSERT_TRUE(findSpan(diamond, 10.0f, left, right));  // the side vertices end the upper edges
    EXPECT_EQ(left, 0.0);
    EXPECT_EQ(right, 20.0);
    ASSERT_TRUE(findSpan(diamond, 20.0f, left, right));  // both lower edges end at the bottom vertex
    EXPECT_EQ(left, 10.0);
    EXPECT_EQ(right, 10.0);
    ASSERT_TRUE(findSpan(diamond, 5.0f, left, right));
    EXPECT_EQ(left, 5.0);
    EXPECT_EQ(right, 15.0);

    // Horizontal edges never cross.
    const ShadedPolygon box = makePolygon({{10.3f, 2, 1}, {20.7f, 2, 1}, {20.7f, 8, 1}, {10.3f, 8, 1}});
    EXPECT_FALSE(findSpan(box, 2.0f, left, right));
    EXPECT_TRUE(findSpan(box, 8.0f, left, right));
    EXPECT_FALSE(findSpan(box, 8.5f, left, right));
}

TEST(Polygon, FlatSpanCoversTheColumnsBetweenItsEnds) {
    RenderArea area(30, 12, 4);
    fillPolygon(makePolygon({{10.3f, 2, 90}, {20.7f, 2, 0}, {20.7f, 8, 0}, {10.3f, 8, 0}}), area.context());
    std::vector<std::pair<int, int>> expected;
    for (int r = 3; r <= 8; ++r)
        for (int c = 11; c <= 20; ++c) expected.emplace_back(c, r);
    EXPECT_EQ(litPixels(area), expected);
    EXPECT_EQ(area.at(11, 3, 0), 90);  // the colour of vertex 0
    EXPECT_EQ(area.at(20, 8, 2), 90);
    EXPECT_TRUE(area.guardsIntact());
}

TEST(Polygon, ShadedSpanStartsItsColorInsideTheSpan) {
    // Left side 0, right side 104 over a width of 10.4: 10 per column (2560
    // in 8.8), and the first column starts 0.7 into the span: 0.7 * 2560 =
    // 1792, less a hair since 10.3f lies just above 10.3, so 1791, light 6.
    RenderArea area(30, 12, 3);
    fillShadedPolygon(makePolygon({{10.3f, 2, 0}, {20.7f, 2, 104}, {20.7f, 8, 104}, {10.3f, 8, 0}}),
                      area.context());
    for (int r = 3; r <= 8; ++r) {
        EXPECT_EQ(area.at(10, r, 0), 0);
        for (int c = 11; c <= 20; ++c) EXPECT_EQ(area.at(c, r, 1), 6 + 10 * (c - 11)) << c << ", " << r;
        EXPECT_EQ(area.at(21, r, 0), 0);
    }
    EXPECT_EQ(area.at(15, 2, 0), 0);
    EXPECT_EQ(area.at(15, 9, 0), 0);

    // From 200 down to 0: falling roughly linearly across each row.
    RenderArea fade(60, 10, 4);
    fillShadedPolygon(makePolygon({{5, 1, 200}, {55, 1, 0}, {55, 9, 0}, {5, 9, 200}}), fade.context());
    for (int r = 2; r <= 9; ++r) {
        for (int c = 6; c <= 55; ++c) {
            EXPECT_NEAR(fade.at(c, r, 0), 200.0 * (55 - c) / 50.0, 4.0) << c;
            if (c > 6) EXPECT_LE(fade.at(c, r, 0), fade.at(c - 1, r, 0));
        }
    }
    EXPECT_TRUE(fade.guardsIntact());
}

TEST(Polygon, RowsOutsideTheTileWriteNothing) {
    RenderArea area(30, 40, 4);
    area.setTile(0, 0, 30, 20);
    const ShadedPolygon triangle = makePolygon({{5, 25, 200}, {25, 30, 100}, {10, 38, 50}});
    fillPolygon(triangle, area.context());
    fillShadedPolygon(triangle, area.context());
    EXPECT_TRUE(area.guardsIntact());
    EXPECT_TRUE(litPixels(area).empty());
}

TEST(Polygon, FillsMatchWholeAndTiled) {
    const ShadedPolygon shapes[] = {
        makePolygon({{3.5f, 2.2f, 180}, {36.1f, 9.7f, 60}, {12.4f, 27.3f, 250}}),
        makePolygon({{-8, -5, 90}, {50, 4, 10}, {45, 40, 200}, {-3, 33, 0}}),  // beyond the area
        makePolygon({{20, 3, 255}, {21, 25, 0}, {19.5f, 26, 128}}),             // thin
    };
    for (int16_t planes : {3, 4}) {
        for (const ShadedPolygon& shape : shapes) {
            EXPECT_TRUE(test_support::sameWholeAndTiled(40, 30, planes, 7, 5,
                                                        [&](RenderContext& c) { fillPolygon(shape, c); }));
            EXPECT_TRUE(test_support::sameWholeAndTiled(40, 30, planes, 7, 5,
                                                        [&](RenderContext& c) { fillShadedPolygon(shape, c); }));
            EXPECT_TRUE(test_support::sameWholeAndTiled(40, 30, planes, 16, 13,
                                                        [&](RenderContext& c) { fillShadedPolygon(shape, c); }));
        }
    }
}

TEST(SoftPolygon, PointCount) {
    struct Case {
        float softness;
        int16_t sides;
        float radius;
        int32_t perCorner;
        int32_t total;
    };
    const Case cases[] = {
        {24, 6, 100, 10, 67},  // n = 12 would give 79 points
        {50, 6, 100, 10, 67},
        {5, 6, 100, 2, 19},    // rim 5: two arc points per corner
        {1, 6, 100, 1, 13},    // rim at least 2
        {30, 3, 100, 12, 40},  // at most 12 per corner
        {30, 35, 100, 1, 71},
        {30, 36, 100, 0, 37},  // one arc step per corner would give 73 points
        {30, 37, 100, 0, 38},
        {30, 80, 100, -1, 1},
    };
    for (const Case& c : cases) {
        const SoftPolygonPoints points = softPolygonPoints(c.softness, c.sides, c.radius);
        EXPECT_EQ(points.perCorner, c.perCorner) << c.sides << " sides, softness " << c.softness;
        EXPECT_EQ(points.total, c.total) << c.sides << " sides, softness " << c.softness;
    }
}

TEST(SoftPolygon, FlatCoreAndARimFadingOutwards) {
    RenderArea area(80, 60, 3);
    // Radius 20, rim 10: the core reaches 15 from the centre, the rim 25.
    drawSoftPolygon(50.0f, 6, 20.0f, 0.0f, 40.0f, 30.0f, kWarm, area.context(), 0);
    EXPECT_EQ(area.at(40, 30, 0), 240);
    EXPECT_EQ(area.at(40, 30, 1), 160);
    EXPECT_EQ(area.at(40, 30, 2), 80);
    EXPECT_EQ(area.at(40, 30 - 12, 0), 240);  // inside the core, towards the top corner
    for (int c = 0; c < 80; ++c) EXPECT_EQ(area.at(c, 3, 0), 0);
    for (int r = 0; r < 60; ++r) {
        EXPECT_EQ(area.at(13, r, 0), 0);
        EXPECT_EQ(area.at(67, r, 0), 0);
    }
    // Across the rim on the right, light falls from the core's to none.
    // Row 30 runs through the middle of the flank between two corners.
    int previous = 255;
    for (int c = 55; c <= 66; ++c) {
        EXPECT_LE(area.at(c, 30, 0), previous + 2) << c;
        previous = area.at(c, 30, 0);
    }
    EXPECT_LE(area.at(62, 30, 0), 60);
    EXPECT_GE(area.at(56, 30, 0), 180);
}

TEST(SoftPolygon, CullsByTheRadiusAndTheAnamorphicWidth) {
    // The rim would reach into the area, but the centre lies more than a
    // radius outside: nothing is drawn.
    RenderArea culled(40, 40, 3);
    drawSoftPolygon(50.0f, 6, 20.0f, 0.0f, -21.0f, 20.0f, kWarm, culled.context(), 0);
    drawSoftPolygon(50.0f, 6, 20.0f, 0.0f, 20.0f, 61.0f, kWarm, culled.context(), 0);
    EXPECT_TRUE(litPixels(culled).empty());

    RenderArea drawn(40, 40, 3);
    drawSoftPolygon(50.0f, 6, 20.0f, 0.0f, -19.0f, 20.0f, kWarm, drawn.context(), 0);
    EXPECT_FALSE(litPixels(drawn).empty());

    // Anamorphic polygons are twice as wide, and so is their cull.
    RenderArea wide(40, 40, 3);
    drawSoftPolygon(50.0f, 6, 20.0f, 0.0f, -21.0f, 20.0f, kWarm, wide.context(), 1);
    EXPECT_FALSE(litPixels(wide).empty());
    EXPECT_EQ(wide.at(5, 20, 0), 240);  // 26 from the centre: inside the doubled core
}

TEST(SoftPolygon, ManySidesDrawAPlainPolygonAndNoSidesNothing) {
    for (int16_t sides : {36, 40, 100}) {
        RenderArea area(80, 60, 4);
        drawSoftPolygon(30.0f, sides, 20.0f, 0.0f, 40.0f, 30.0f, kWarm, area.context(), 0);
        EXPECT_EQ(area.at(40, 30, 0), 240) << sides;
        EXPECT_EQ(area.at(40 + 18, 30, 1), 160) << sides;  // inside the radius, flat
        EXPECT_EQ(area.at(40, 30 - 18, 2), 80) << sides;
        EXPECT_EQ(area.at(40 + 21, 30, 0), 0) << sides;  // no rim beyond it
        EXPECT_EQ(area.at(40, 30 + 21, 0), 0) << sides;
        EXPECT_TRUE(area.guardsIntact());
    }
    RenderArea none(40, 40, 3);
    drawSoftPolygon(30.0f, 0, 20.0f, 0.0f, 20.0f, 20.0f, kWarm, none.context(), 0);
    drawSoftPolygon(30.0f, -3, 20.0f, 0.0f, 20.0f, 20.0f, kWarm, none.context(), 0);
    EXPECT_TRUE(litPixels(none).empty());
}

TEST(SoftPolygon, MatchesWholeAndTiled) {
    struct Shape {
        float softness;
        int16_t sides;
        float radius;
        float angle;
        float x;
        float y;
        uint8_t anamorphic;
    };
    const Shape shapes[] = {
        {50, 6, 14, 0, 20, 15, 0},  {24, 5, 11, 17, 30.5f, 8.2f, 1}, {80, 3, 25, -40, 5, 28, 0},
        {10, 40, 12, 0, 22, 16, 0}, {100, 8, 2, 0, 10.5f, 10.5f, 0},
    };
    for (int16_t planes : {3, 4}) {
        for (const Shape& s : shapes) {
            const auto draw = [&s](RenderContext& c) {
                drawSoftPolygon(s.softness, s.sides, s.radius, s.angle, s.x, s.y, kWarm, c, s.anamorphic);
            };
            EXPECT_TRUE(test_support::sameWholeAndTiled(40, 30, planes, 7, 5, draw)) << s.sides << " sides";
            EXPECT_TRUE(test_support::sameWholeAndTiled(40, 30, planes, 17, 11, draw)) << s.sides << " sides";
        }
    }
}
