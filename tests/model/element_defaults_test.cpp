// Every type's out-of-the-box values and the default lens.
#include <gtest/gtest.h>

#include <cstring>

#include "../../plugin/model/element_defaults.h"
#include "../../plugin/model/element_types.h"

namespace {

struct Expected {
    int16_t type;
    float brightness, scale, angle, softness, position;
    int16_t count, extraCount, sides, seed1, seed2, seed3;
    uint8_t anamorphic, option;
    uint8_t c1[3], c2[3];
    const char* name;  // text after the slot; nullptr: no name
};

// Common values: 1, 1, 15, 50, 1; 20, 8, 5, 200, 1000, 300; 0, 0; white, white.
const Expected kDefaults[] = {
    {0, 1, 1, 20, 1, 1, 20, 8, 5, 200, 1000, 500, 0, 0, {200, 140, 180}, {130, 115, 150}, "GlowBall"},
    {1, 1, 1, 15, 50, 1, 75, 8, 5, 200, 1000, 300, 0, 0, {255, 255, 255}, {255, 255, 255}, "SpikeBall"},
    {2, 2, 1, 5, 10, 1, 12, 8, 8, 200, 1000, 300, 0, 0, {255, 255, 255}, {255, 255, 255}, "StarFilter"},
    {3, 1, 0.4f, 15, 10, 0, 20, 8, 5, 200, 1000, 300, 0, 0, {255, 255, 255}, {255, 255, 255}, "PolySpread"},
    {4, 1, 0.25f, 15, 10, 0, 20, 8, 5, 200, 589, 300, 0, 0, {100, 255, 122}, {255, 255, 255}, "CircleSpread"},
    {5, 1, 1, 15, 50, -0.8f, 20, 8, 5, 200, 1000, 300, 0, 0, {255, 255, 255}, {255, 255, 255}, "Elliptical Caustic"},
    {6, 1, 1, 15, 50, -0.4f, 20, 8, 32, 200, 1000, 300, 0, 0, {20, 130, 100}, {255, 255, 255}, "Star Caustic"},
    {9, 1, 1, 15, 50, -0.6f, 20, 8, 5, 200, 1000, 300, 0, 0, {255, 255, 255}, {255, 255, 255}, "FadedRing"},
    {10, 0.5f, 0.75f, 0, 20, 1, 20, 1, 5, 200, 1000, 300, 0, 1, {25, 64, 255}, {64, 128, 255}, "Stripe"},
    {11, 0.25f, 1, 15, 50, 1, 8, 8, 5, 4, 1000, 300, 0, 0, {255, 240, 220}, {255, 255, 255}, "RandomFan"},
    {12, 0.25f, 0.75f, 15, 50, 1, 86, 8, 5, 0, 0, 300, 0, 0, {255, 255, 255}, {255, 255, 255}, "PolySpikeBall"},
    {13, 0.3f, 0.7f, 15, 10, 1, 6, 1, 5, 200, 1000, 300, 0, 1, {127, 191, 255}, {255, 255, 255}, "PhotonSpikeBall"},
    {14, 0.5f, 0.36f, 0, 50, 1, 70, 8, 4, 350, 1400, 0, 0, 1, {214, 142, 148}, {191, 142, 135}, "Aperture Reflection"},
    {15, 1, 0.25f, 40, 12, 0.25f, 12, 8, 8, 1750, 1000, 300, 0, 0, {255, 255, 255}, {255, 255, 255}, "Chroma Hoop"},
    {16, 0.5f, 0.5f, 15, 30, -0.5f, 10, 8, 5, 200, 1000, 300, 0, 0, {255, 200, 150}, {255, 255, 255}, "Single Poly"},
    {17, 1.2f, 1, 90, 5, 1, 1, 8, 5, 0, 0, 500, 0, 0, {255, 194, 128}, {255, 255, 255}, "Disc"},
    {18, 0.25f, 1, -90, 5, -0.75f, 3, 8, 5, 250, 0, 50, 0, 0, {127, 191, 255}, {255, 255, 255}, "Ellipse"},
    {19, 1, 1, 15, 50, 1, 20, 8, 5, 200, 1000, 300, 0, 0, {255, 255, 255}, {255, 255, 255}, "Sparkle"},
    {20, 1, 1, 0, 25, 1, 3, 8, 4, 500, 300, 300, 0, 1, {255, 255, 255}, {255, 255, 255}, "ChromaFan"},
    {7, 1, 1, 15, 50, 1, 20, 8, 5, 200, 1000, 300, 0, 0, {255, 255, 255}, {255, 255, 255}, nullptr},
    {8, 1, 1, 15, 50, 1, 20, 8, 5, 200, 1000, 300, 0, 0, {255, 255, 255}, {255, 255, 255}, nullptr},
    {21, 1, 1, 15, 50, 1, 20, 8, 5, 200, 1000, 300, 0, 0, {255, 255, 255}, {255, 255, 255}, nullptr},
};

void expectElement(const FlareElement& e, const Expected& x) {
    SCOPED_TRACE(testing::Message() << "type " << x.type);
    EXPECT_EQ(e.type, x.type);
    EXPECT_EQ(e.brightness, x.brightness);
    EXPECT_EQ(e.scale, x.scale);
    EXPECT_EQ(e.angle, x.angle);
    EXPECT_EQ(e.softness, x.softness);
    EXPECT_EQ(e.position, x.position);
    EXPECT_EQ(e.extraA, -1.0f);
    EXPECT_EQ(e.extraB, 1.0f);
    EXPECT_EQ(e.count, x.count);
    EXPECT_EQ(e.extraCount, x.extraCount);
    EXPECT_EQ(e.sides, x.sides);
    EXPECT_EQ(e.seed1, x.seed1);
    EXPECT_EQ(e.seed2, x.seed2);
    EXPECT_EQ(e.seed3, x.seed3);
    EXPECT_EQ(e.anamorphic, x.anamorphic);
    EXPECT_EQ(e.option, x.option);
    EXPECT_EQ(e.enabled, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(e.color1[i], x.c1[i]);
        EXPECT_EQ(e.color2[i], x.c2[i]);
    }
    EXPECT_EQ(e.color1[3], 255);
    EXPECT_EQ(e.color2[3], 255);
    if (x.name) {
        EXPECT_EQ(e.name[0], 'p');
        EXPECT_STREQ(e.name + 1, x.name);
    } else {
        EXPECT_EQ(e.name[0], 0);
    }
}

}  // namespace

TEST(ElementDefaults, EveryTypeStartsFromItsValues) {
    for (const Expected& x : kDefaults) {
        FlareElement e;
        std::memset(&e, 0x77, sizeof e);  // whatever the slot held before
        setDefaultElement(x.type, e);
        expectElement(e, x);
        if (x.name) {
            // The bytes after the name's zero stay as they were.
            EXPECT_EQ(static_cast<uint8_t>(e.name[std::strlen(x.name) + 2]), 0x77);
        }
    }
}

TEST(ElementDefaults, ListTextsAndDefaultNamesDifferOnlyForChromaFan) {
    ASSERT_EQ(kElementTypeCount, 19);
    for (const ElementTypeInfo& t : kElementTypes) {
        if (t.code == kChromaFan) {
            EXPECT_STREQ(t.listText, "Chroma Fan");
            EXPECT_STREQ(t.defaultName, "pChromaFan");
        } else {
            EXPECT_EQ(std::string("p") + t.listText, t.defaultName);
        }
    }
    EXPECT_EQ(findElementType(7), nullptr);
    EXPECT_EQ(findElementType(21), nullptr);
}

TEST(ElementDefaults, ResettingAnElementLeavesNoOldValueBehind) {
    FlareElement e;
    setDefaultElement(kStarFilter, e);
    setDefaultElement(kDisc, e);
    EXPECT_EQ(e.sides, 5);
    EXPECT_EQ(e.extraCount, 8);
    EXPECT_STREQ(e.name + 1, "Disc");
}

TEST(DefaultLens, GlowSpreadAndStarAllAnamorphic) {
    Lens lens;
    std::memset(&lens, 0x33, sizeof lens);
    setDefaultLens(lens);
    ASSERT_EQ(lens.count, 3);

    const FlareElement& glow = lens.elements[0];
    EXPECT_EQ(glow.type, kGlowBall);
    EXPECT_EQ(glow.option, 1);  // unlike a freshly added GlowBall
    EXPECT_EQ(glow.anamorphic, 1);
    EXPECT_EQ(glow.position, 1.0f);

    const FlareElement& spread = lens.elements[1];
    EXPECT_EQ(spread.type, kPolySpread);
    EXPECT_EQ(spread.extraA, -2.0f);
    EXPECT_EQ(spread.extraB, 0.625f);
    EXPECT_EQ(spread.count, 42);
    EXPECT_EQ(spread.scale, 0.37f);
    EXPECT_EQ(spread.color1[0], 20);
    EXPECT_EQ(spread.color1[1], 30);
    EXPECT_EQ(spread.color1[2], 50);
    EXPECT_EQ(spread.color1[3], 255);
    EXPECT_EQ(spread.seed1, 291);
    EXPECT_EQ(spread.seed2, 1458);
    EXPECT_EQ(spread.seed3, 437);
    EXPECT_EQ(spread.anamorphic, 1);
    EXPECT_EQ(spread.position, 0.0f);

    const FlareElement& star = lens.elements[2];
    EXPECT_EQ(star.type, kStarFilter);
    EXPECT_EQ(star.count, 12);
    EXPECT_EQ(star.anamorphic, 1);

    // Slots past the count are left alone.
    EXPECT_EQ(lens.elements[3].type, 0x3333);
}
