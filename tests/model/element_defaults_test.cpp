// What every type's new element starts with, and the default lens.
#include <gtest/gtest.h>

#include <cstring>

#include "plugin/model/element_defaults.h"
#include "plugin/model/element_types.h"
#include "plugin/model/parameter_panel_table.h"

// The values themselves are pinned by the reference images (one per type,
// tests/render/every_type_test.cpp); these are what holds for every type.

TEST(ElementDefaults, EveryTypeStartsWithinItsPanelsRangesAndWithTheCommonValues) {
    for (const ElementTypeInfo& info : kElementTypes) {
        SCOPED_TRACE(info.listText);
        FlareElement e;
        // The filled pattern makes a field that setDefaultElement forgets show up: a skipped
        // option would read 119 and fail the limit of 1 checked below.
        std::memset(&e, 0x77, sizeof e);  // whatever the slot held before
        setDefaultElement(info.code, e);
        EXPECT_EQ(e.type, info.code);
        PanelSliderRow rows[kPanelSlotCount];
        // Only the first `used` rows are filled in; the rest of the array stays uninitialised and
        // must not be read.
        const int used = panelSliderRows(info.code, rows);
        for (int r = 0; r < used; ++r) {
            const PanelSlot& slot = *rows[r].control;
            // fieldNumber widens the field to double, so one comparison serves both the float
            // fields and the 16-bit ones.
            const double value = fieldNumber(e, slot.field);
            EXPECT_GE(value, slot.minimum) << rows[r].label;
            EXPECT_LE(value, slot.maximum) << rows[r].label;
            // An integer slider can't show a fraction, so its start value must survive a cast to
            // int unchanged.
            if (slot.integer) {
                EXPECT_EQ(value, static_cast<int>(value)) << rows[r].label;
            }
        }
        // What no panel control sets starts the same for every type.
        EXPECT_EQ(e.extraA, -1.0f);
        EXPECT_EQ(e.extraB, 1.0f);
        EXPECT_EQ(e.anamorphic, 0);
        EXPECT_EQ(e.enabled, 1);
        EXPECT_LE(e.option, 1);
        EXPECT_EQ(e.color1[3], 255);
        EXPECT_EQ(e.color2[3], 255);
        // The name is the type's, and the bytes after its zero stay as they were.
        EXPECT_STREQ(e.name, info.defaultName);
        // The name is copied with its terminator and no padding. For "pDisc" the text takes bytes
        // 0 to 4, the zero is byte 5, and byte 6 must still hold the fill value.
        EXPECT_EQ(static_cast<uint8_t>(e.name[std::strlen(info.defaultName) + 1]), 0x77);
    }
}

TEST(ElementDefaults, CodesWithoutATypeGetTheCommonValuesAndNoName) {
    // 7, 8 and 21 are codes that no type uses, and -1 stands for negative input. The element still
    // takes the code it was given, so a caller can't tell from e.type alone that the type is
    // unknown.
    for (int16_t code : {int16_t(7), int16_t(8), int16_t(21), int16_t(-1)}) {
        FlareElement e;
        std::memset(&e, 0x77, sizeof e);
        setDefaultElement(code, e);
        EXPECT_EQ(e.type, code);
        // The values are paired by index with the expected ones, so both arrays must keep the same
        // order; the index in a failure message is the position in this list.
        const float reals[] = {e.brightness, e.scale, e.angle, e.softness, e.position, e.extraA, e.extraB};
        const float expectedReals[] = {1.0f, 1.0f, 15.0f, 50.0f, 1.0f, -1.0f, 1.0f};
        for (int i = 0; i < 7; ++i) EXPECT_EQ(reals[i], expectedReals[i]) << code << ", field " << i;
        const int wholes[] = {e.count, e.extraCount, e.sides, e.seed1, e.seed2, e.seed3,
                              e.anamorphic, e.option, e.enabled};
        const int expectedWholes[] = {20, 8, 5, 200, 1000, 300, 0, 0, 1};
        for (int i = 0; i < 9; ++i) EXPECT_EQ(wholes[i], expectedWholes[i]) << code << ", field " << i;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(e.color1[i], 255);
            EXPECT_EQ(e.color2[i], 255);
        }
        // An empty name is a zero in the first byte; the bytes behind it are not checked.
        EXPECT_EQ(e.name[0], 0);
    }
}

TEST(ElementDefaults, ListTextsAndDefaultNamesDifferOnlyForChromaFan) {
    ASSERT_EQ(kElementTypeCount, 19);
    for (const ElementTypeInfo& t : kElementTypes) {
        if (t.code == kChromaFan) {
            EXPECT_STREQ(t.listText, "Chroma Fan");
            EXPECT_STREQ(t.defaultName, "pChromaFan");
        } else {
            // The leading "p" fills byte 0 of the name, which is not part of the text shown:
            // readers of the name start at byte 1, and the lens file keeps the text length there.
            EXPECT_EQ(std::string("p") + t.listText, t.defaultName);
        }
    }
    EXPECT_EQ(findElementType(7), nullptr);
    EXPECT_EQ(findElementType(21), nullptr);
}

TEST(ElementDefaults, ResettingAnElementLeavesNoOldValueBehind) {
    // The element is reused without clearing, so whatever the first type set and the second does
    // not would stay. 5 sides and 8 for extraCount are the common values that codes without a type
    // get too.
    FlareElement e;
    setDefaultElement(kStarFilter, e);
    setDefaultElement(kDisc, e);
    EXPECT_EQ(e.sides, 5);
    EXPECT_EQ(e.extraCount, 8);
    EXPECT_STREQ(e.name + 1, "Disc");
}

TEST(DefaultLens, GlowSpreadAndStarAllAnamorphic) {
    Lens lens;
    // A fill of 0x33 gives each untouched 16-bit field the value 0x3333, which the last check
    // looks for in the fourth slot.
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
    // These replace the common start values, which are -1 and 1 for the two extras, so the spread
    // is more than a freshly added element.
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
