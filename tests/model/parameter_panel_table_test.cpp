// The per-type panel table: which controls each type uses, their labels and
// the fields behind them.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "plugin/model/element_types.h"
#include "plugin/model/parameter_panel_table.h"

namespace {

// A null label marks a slider the type does not use, so counting the others gives the number
// shown.
int slidersInUse(const PanelLayout& layout) {
    int n = 0;
    for (const char* label : layout.sliderLabels) n += label != nullptr;
    return n;
}

TEST(PanelTable, EveryAddableTypeHasAPanelAndNoOtherCodeHasOne) {
    for (const ElementTypeInfo& info : kElementTypes) {
        const PanelLayout* layout = findPanelLayout(info.code);
        ASSERT_NE(layout, nullptr) << info.listText;
        // Compares addresses: the panel is the one inside the type's own table entry, not a copy
        // that could drift from it.
        EXPECT_EQ(layout, &info.panel);
        EXPECT_GT(slidersInUse(*layout), 0) << info.listText;
    }
    // The gaps in the codes, the first one past the end, a negative one and the largest 16-bit
    // value must give null rather than index out of a table.
    for (int16_t code : {7, 8, 21, -1, 32767}) EXPECT_EQ(findPanelLayout(code), nullptr) << code;
}

TEST(PanelTable, LabelsEndInColonAndBlankExceptSpikeBallsColor) {
    for (const ElementTypeInfo& info : kElementTypes) {
        const PanelLayout& layout = *findPanelLayout(info.code);
        // Slider and colour labels go into one list, as the same rule holds for both; unused
        // places stay in it as null and are skipped in the loop.
        std::vector<const char*> labels(std::begin(layout.sliderLabels), std::end(layout.sliderLabels));
        labels.insert(labels.end(), std::begin(layout.colorLabels), std::end(layout.colorLabels));
        for (const char* label : labels) {
            if (!label) continue;
            std::string text = label;
            EXPECT_LT(text.size(), 32u) << text;  // fits a colour box and a slider label
            // The exemption covers this one text only, so the slider labels of the same type are
            // still held to the rule.
            if (info.code == kSpikeBall && text == "Color:") continue;
            // Must come before the substr: for a text shorter than two characters, size() - 2
            // would wrap round to a huge position and throw.
            ASSERT_GE(text.size(), 3u);
            EXPECT_EQ(text.substr(text.size() - 2), ": ") << info.listText << " '" << text << "'";
        }
    }
    // Pins the exception itself, so it can't outlive a change of that label unnoticed.
    EXPECT_STREQ(findPanelLayout(kSpikeBall)->colorLabels[0], "Color:");
    EXPECT_EQ(findPanelLayout(kSpikeBall)->colorLabels[1], nullptr);
}

TEST(PanelTable, SlotsKeepTheirIdsFieldsAndRanges) {
    // The ids don't follow the slot order: slot 0 has 117, while slots 1 to 9 have 108 to 116.
    // Code that gets an id must look its slot up and can't just subtract.
    const int ids[kPanelSlotCount] = {117, 108, 109, 110, 111, 112, 113, 114, 115, 116};
    // In slot order, so each name belongs to the id at the same place above. Moving a slot means
    // changing both lists and the index checks below.
    const char* fields[kPanelSlotCount] = {"position", "brightness", "scale", "softness", "angle",
                                           "count",    "sides",      "seed1", "seed2",    "seed3"};
    for (int slot = 0; slot < kPanelSlotCount; ++slot) {
        EXPECT_EQ(kPanelSlots[slot].id, ids[slot]);
        EXPECT_EQ(panelSlotOfId(ids[slot]), slot);
        EXPECT_STREQ(elementField(kPanelSlots[slot].field).name, fields[slot]);
        // Slots 0 to 4 hold the real numbers and 5 to 9 the whole ones.
        EXPECT_EQ(kPanelSlots[slot].integer, slot >= 5);
        // An integer slider writes a 16-bit field, the others a float.
        EXPECT_EQ(elementField(kPanelSlots[slot].field).kind, slot >= 5 ? FieldKind::whole : FieldKind::real);
        EXPECT_LT(kPanelSlots[slot].minimum, kPanelSlots[slot].maximum);
    }
    // The ids just outside the range, 107 and 118, give -1, which callers have to check before
    // they use it as an index.
    EXPECT_EQ(panelSlotOfId(107), -1);
    EXPECT_EQ(panelSlotOfId(118), -1);
    // Square law on position, brightness and count; the rest linear.
    for (int slot : {0, 1, 5}) EXPECT_TRUE(kPanelSlots[slot].squareLaw) << slot;
    // Together with the three slots above, this covers each of the ten.
    for (int slot : {2, 3, 4, 6, 7, 8, 9}) EXPECT_FALSE(kPanelSlots[slot].squareLaw) << slot;
    EXPECT_EQ(kPanelSlots[0].minimum, -3.0f);
    EXPECT_EQ(kPanelSlots[5].maximum, 100.0f);
    EXPECT_EQ(kPanelSlots[9].maximum, 2000.0f);
}

TEST(PanelTable, ChromaSpreadWritesAngleForTheHoopAndSoftnessForTheFan) {
    PanelSliderRow rows[kPanelSlotCount];
    // Finds the field a label writes to by going through the type's rows. The result is a
    // std::string so that EXPECT_EQ compares text and not pointers. A label the type lacks gives
    // an empty string, which matches no field name and fails the check.
    auto fieldOf = [&](int16_t type, const char* label) -> std::string {
        int n = panelSliderRows(type, rows);
        for (int i = 0; i < n; ++i) {
            if (std::strcmp(rows[i].label, label) == 0) return elementField(rows[i].control->field).name;
        }
        return "";
    };
    // The same label leads to different fields in the two types, so code that needs the field must
    // go through the type's rows and not by the label.
    EXPECT_EQ(fieldOf(kChromaHoop, "Chroma Spread: "), "angle");
    EXPECT_EQ(fieldOf(kChromaFan, "Chroma Spread: "), "softness");
    EXPECT_EQ(fieldOf(kGlowBall, "Ramp Gamma: "), "seed3");
    EXPECT_EQ(fieldOf(kApertureReflection, "Aperture Offset: "), "seed2");
    // Labels don't have to resemble the field: here a width is kept in `sides`, so renaming or
    // reusing a field means checking the labels of each type.
    EXPECT_EQ(fieldOf(kStarFilter, "Width: "), "sides");
}

TEST(PanelTable, FadedRingUsesThreeSlidersNoColorAndOnlyAnamorphic) {
    PanelSliderRow rows[kPanelSlotCount];
    // The rows come packed from index 0 in slot order, and only the three counted here may be
    // read.
    ASSERT_EQ(panelSliderRows(kFadedRing, rows), 3);
    EXPECT_STREQ(rows[0].label, "Position: ");
    EXPECT_STREQ(rows[1].label, "Brightness: ");
    EXPECT_STREQ(rows[2].label, "Scale: ");
    const PanelLayout& ring = *findPanelLayout(kFadedRing);
    EXPECT_EQ(ring.colorLabels[0], nullptr);
    EXPECT_EQ(ring.colorLabels[1], nullptr);
    EXPECT_TRUE(ring.anamorphicShown);
    EXPECT_EQ(ring.optionText, nullptr);
    // A code without a panel gives no rows, so a loop over the result needs no check of its own.
    EXPECT_EQ(panelSliderRows(7, rows), 0);
}

TEST(PanelTable, CheckBoxesByType) {
    struct Case {
        int16_t type;
        bool anamorphic;
        const char* option;
    };
    // A null option text means that the type shows no option box, while any other text is its
    // label. The anamorphic box has a fixed place and needs just a flag.
    const Case cases[] = {
        {kGlowBall, true, "Do Ring"},   {kSpikeBall, true, nullptr},          {kStarFilter, true, "Thick"},
        {kStripe, false, "Center"},     {kRandomFan, false, nullptr},         {kPhotonSpikeBall, false, nullptr},
        {kApertureReflection, false, "Do Core"}, {kSinglePoly, true, "Center Fade"}, {kDisc, true, "Smoothing"},
        {kEllipse, true, "Smoothing"},  {kSparkle, true, "One Way"},          {kChromaFan, true, "Taper"},
    };
    for (const Case& c : cases) {
        // The pointer is used unchecked, so a case may name only types that have a panel.
        const PanelLayout& layout = *findPanelLayout(c.type);
        EXPECT_EQ(layout.anamorphicShown, c.anamorphic) << c.type;
        if (c.option) {
            EXPECT_STREQ(layout.optionText, c.option) << c.type;
        } else {
            EXPECT_EQ(layout.optionText, nullptr) << c.type;
        }
    }
    // Aperture Reflection's position cannot be edited.
    EXPECT_EQ(findPanelLayout(kApertureReflection)->sliderLabels[0], nullptr);
}

TEST(PanelTable, ColorBoxesWriteTheColorsAndOnlyPanelFieldsAreShown) {
    // The order of the boxes is the order of colorLabels: the first label belongs to color1 and
    // the second to color2.
    EXPECT_EQ(kPanelColorBoxes[0].field, FieldId::color1);
    EXPECT_EQ(kPanelColorBoxes[1].field, FieldId::color2);
    EXPECT_TRUE(panelShowsField(kGlowBall, FieldId::seed3));
    // The field exists in the element, but this type has no slider for it, so it counts as not
    // shown.
    EXPECT_FALSE(panelShowsField(kGlowBall, FieldId::count));
    EXPECT_TRUE(panelShowsField(kGlowBall, FieldId::color2));
    // This type has one colour label, and the missing second one hides color2.
    EXPECT_FALSE(panelShowsField(kSpikeBall, FieldId::color2));
    EXPECT_FALSE(panelShowsField(kRandomFan, FieldId::anamorphic));
    EXPECT_TRUE(panelShowsField(kStripe, FieldId::option));
    // None of these has a slider slot, a colour box or a check box on this panel, so a change to
    // them can't come from one of its controls.
    for (FieldId never : {FieldId::type, FieldId::name, FieldId::enabled, FieldId::extraA, FieldId::extraCount}) {
        EXPECT_FALSE(panelShowsField(kChromaFan, never)) << elementField(never).name;
    }
    // Brightness has a slider slot, but without a type there is no panel to show it.
    EXPECT_FALSE(panelShowsField(7, FieldId::brightness));
}

TEST(PanelTable, FieldValuesWidenIntegerFields) {
    // The braces zero the element, so the fields not set here have known values.
    FlareElement e{};
    e.position = -1.25f;
    e.seed1 = 5000;
    e.count = -3;
    // -1.25 is exact in binary, so the float and the double compare equal without a tolerance.
    EXPECT_EQ(fieldNumber(e, FieldId::position), -1.25);
    EXPECT_EQ(fieldNumber(e, FieldId::seed1), 5000.0);
    // The sign must survive the widening: read as unsigned 16 bits, -3 would turn into 65533.
    EXPECT_EQ(fieldNumber(e, FieldId::count), -3.0);
}

}  // namespace
