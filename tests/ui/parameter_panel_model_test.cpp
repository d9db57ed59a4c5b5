// The parameter panel: what it shows for the selected element and how a
// control's change reaches the element.
#include <gtest/gtest.h>

#include <cstring>

#include "plugin/model/element_defaults.h"
#include "plugin/ui/controls/slider_values.h"
#include "plugin/ui/editor/parameter_panel_model.h"

namespace {

// Runs the panel in both directions on small lenses filled with default elements. panelViewFor
// turns one element into sliders, colours and check boxes, while the store functions take a
// control id and write the changed value into a field of that element. Elements are addressed by
// index, and a negative index or one at the lens's count shows and stores nothing. Slider values
// are given as literals or come from draggedValue, which repeats the slider's own arithmetic.
Lens lensOf(std::initializer_list<int16_t> types) {
    Lens lens{};
    for (int16_t type : types) setDefaultElement(type, lens.elements[lens.count++]);
    return lens;
}

// The value a panel slider (200 pixels wide) takes with its knob dragged to
// client x, as the slider computes it.
float draggedValue(int slot, int16_t x) {
    // The slot indexes kPanelSlots, but storeSliderValue wants a control id, so callers must pair
    // the two themselves: slots 5 and 7 go with ids 112 and 114, yet slot 0 goes with 117. On a
    // 200 pixel slider the track is 190 long, and x = 100 gives the fraction 0.5.
    const PanelSlot& s = kPanelSlots[slot];
    float f = dragFraction(x, sliderTrackLength(200));
    return static_cast<float>(sliderValueAt(s.squareLaw ? SliderResponse::squareLaw : SliderResponse::linear, f,
                                            s.minimum, s.maximum));
}

bool allOff(const PanelView& view) {
    for (const PanelSliderView& s : view.sliders) {
        if (s.enabled) return false;
    }
    return !view.colors[0].on && !view.colors[1].on && !view.anamorphic.shown && !view.option.shown;
}

TEST(PanelView, FadedRingShowsThreeSlidersNoColorAndAnamorphic) {
    Lens lens = lensOf({kFadedRing});
    lens.elements[0].anamorphic = 1;
    PanelView view = panelViewFor(lens, 0);
    for (int slot = 0; slot < kPanelSlotCount; ++slot) EXPECT_EQ(view.sliders[slot].enabled, slot < 3) << slot;
    EXPECT_STREQ(view.sliders[0].label, "Position: ");
    // The expected value needs its f suffix: the view's double was widened from a float, and a
    // plain -0.6 would differ by more than this comparison allows.
    EXPECT_DOUBLE_EQ(view.sliders[0].value, -0.6f);
    EXPECT_FALSE(view.colors[0].on);
    EXPECT_FALSE(view.colors[1].on);
    EXPECT_TRUE(view.anamorphic.shown);
    EXPECT_STREQ(view.anamorphic.text, "Anamorphic");
    EXPECT_TRUE(view.anamorphic.checked);
    EXPECT_FALSE(view.option.shown);
}

TEST(PanelView, ApertureReflectionLeavesPositionOffAndShowsDoCore) {
    Lens lens = lensOf({kApertureReflection});
    PanelView view = panelViewFor(lens, 0);
    EXPECT_FALSE(view.sliders[0].enabled);
    EXPECT_TRUE(view.sliders[1].enabled);
    EXPECT_FALSE(view.anamorphic.shown);
    EXPECT_TRUE(view.option.shown);
    EXPECT_STREQ(view.option.text, "Do Core");
    EXPECT_TRUE(view.option.checked);  // its default option is 1
    EXPECT_TRUE(view.colors[1].on);
    // The first colour byte sits lowest, the second is shifted up by 8 bits and the third by 16.
    EXPECT_EQ(view.colors[0].color, 214u | 142u << 8 | 148u << 16);
    EXPECT_STREQ(view.colors[1].label, "Inner Color: ");
}

TEST(PanelView, NoSelectionOrNoPanelTypeTurnsEverythingOff) {
    Lens lens = lensOf({kGlowBall, kGlowBall});
    // This element lies within the count but its type has no panel, so it tests the type check
    // apart from the index checks.
    lens.elements[1].type = 7;
    EXPECT_TRUE(allOff(panelViewFor(lens, -1)));
    EXPECT_TRUE(allOff(panelViewFor(lens, 1)));
    EXPECT_TRUE(allOff(panelViewFor(lens, 2)));  // past the count
    EXPECT_FALSE(allOff(panelViewFor(lens, 0)));
}

TEST(PanelView, ASeedAboveItsRangeShowsClampedAndIsKeptUntilMoved) {
    Lens lens = lensOf({kSpikeBall});
    lens.elements[0].seed1 = 5000;  // possible from a file
    PanelView view = panelViewFor(lens, 0);
    ASSERT_TRUE(view.sliders[7].enabled);
    EXPECT_STREQ(view.sliders[7].label, "Random Seed 1: ");
    EXPECT_EQ(view.sliders[7].value, 5000.0);
    const PanelSlot& seed = kPanelSlots[7];
    // The view passes on the raw 5000 and leaves the clamping to the slider, so merely showing an
    // element must not change its seed.
    EXPECT_EQ(clampSliderValue(static_cast<float>(view.sliders[7].value), seed.minimum, seed.maximum), 2000.0f);
    EXPECT_EQ(lens.elements[0].seed1, 5000);
    ASSERT_TRUE(storeSliderValue(lens, 0, 114, draggedValue(7, 100)));
    EXPECT_EQ(lens.elements[0].seed1, 1000);
}

TEST(PanelStore, MidTrackGivesCountTwentyFiveAndPositionMinusOneAndAHalf) {
    Lens lens = lensOf({kStarFilter});
    float count = draggedValue(5, 100);
    // Half the track under the square law is a quarter of the range: 1 + 99 x 0.25 = 25.75, and
    // the integer field drops the fraction. The position below becomes -3 + 6 x 0.25 = -1.5, which
    // a float holds exactly.
    EXPECT_FLOAT_EQ(count, 25.75f);
    ASSERT_TRUE(storeSliderValue(lens, 0, 112, count));
    EXPECT_EQ(lens.elements[0].count, 25);
    ASSERT_TRUE(storeSliderValue(lens, 0, 117, draggedValue(0, 100)));
    EXPECT_EQ(lens.elements[0].position, -1.5f);
}

TEST(PanelStore, RealFieldsUnchangedIntegerFieldsTruncated) {
    Lens lens = lensOf({kChromaFan, kChromaHoop});
    // Ids 110 and 111 show the same label on these two elements but write different fields, so
    // each store is followed by a check that the other field kept its default.
    ASSERT_TRUE(storeSliderValue(lens, 0, 110, 7.37f));  // Chroma Fan's "Chroma Spread: "
    EXPECT_EQ(lens.elements[0].softness, 7.37f);
    EXPECT_EQ(lens.elements[0].angle, 0.0f);
    ASSERT_TRUE(storeSliderValue(lens, 1, 111, -12.5f));  // Chroma Hoop's "Chroma Spread: "
    EXPECT_EQ(lens.elements[1].angle, -12.5f);
    EXPECT_EQ(lens.elements[1].softness, 12.0f);
    ASSERT_TRUE(storeSliderValue(lens, 1, 113, 15.99f));
    EXPECT_EQ(lens.elements[1].sides, 15);
    ASSERT_TRUE(storeSliderValue(lens, 1, 116, 1999.9f));
    EXPECT_EQ(lens.elements[1].seed3, 1999);
    ASSERT_TRUE(storeSliderValue(lens, 1, 108, 0.01f));
    EXPECT_EQ(lens.elements[1].brightness, 0.01f);
    ASSERT_TRUE(storeSliderValue(lens, 1, 109, 4.5f));
    EXPECT_EQ(lens.elements[1].scale, 4.5f);
    ASSERT_TRUE(storeSliderValue(lens, 1, 115, 3.0f));
    EXPECT_EQ(lens.elements[1].seed2, 3);
}

TEST(PanelStore, NothingIsStoredWithoutASelectionOrForOtherIds) {
    Lens lens = lensOf({kDisc});
    Lens before = lens;
    EXPECT_FALSE(storeSliderValue(lens, -1, 108, 3.0f));
    EXPECT_FALSE(storeSliderValue(lens, 1, 108, 3.0f));
    EXPECT_FALSE(storeSliderValue(lens, 0, 118, 3.0f));
    EXPECT_FALSE(storeColorValue(lens, -1, 121, 0x123456));
    EXPECT_FALSE(storeColorValue(lens, 0, 120, 0x123456));
    EXPECT_FALSE(storeCheckState(lens, -1, 1007, true));
    EXPECT_FALSE(storeCheckState(lens, 0, 1034, true));
    // Comparing the whole struct also catches a stray write into an unused element or a field that
    // was not named above.
    EXPECT_EQ(std::memcmp(&lens, &before, sizeof lens), 0);
}

TEST(PanelStore, ColorsAndCheckBoxes) {
    Lens lens = lensOf({kGlowBall});
    ASSERT_TRUE(storeColorValue(lens, 0, 121, 0x00332211));
    EXPECT_EQ(lens.elements[0].color1[0], 0x11);
    EXPECT_EQ(lens.elements[0].color1[1], 0x22);
    EXPECT_EQ(lens.elements[0].color1[2], 0x33);
    EXPECT_EQ(lens.elements[0].color1[3], 255);  // the fourth byte stays
    ASSERT_TRUE(storeColorValue(lens, 0, 123, 0x000000FF));
    EXPECT_EQ(lens.elements[0].color2[0], 255);
    EXPECT_EQ(lens.elements[0].color2[2], 0);
    EXPECT_EQ(panelViewFor(lens, 0).colors[0].color, 0x00332211u);

    ASSERT_TRUE(storeCheckState(lens, 0, 1007, true));
    ASSERT_TRUE(storeCheckState(lens, 0, 1039, true));
    EXPECT_EQ(lens.elements[0].anamorphic, 1);
    EXPECT_EQ(lens.elements[0].option, 1);
    ASSERT_TRUE(storeCheckState(lens, 0, 1039, false));
    EXPECT_EQ(lens.elements[0].option, 0);
}

}  // namespace
