/*
 * Holds the table that gives each element type its code, texts, starting values and panel labels,
 * and the search that turns a type code into its row. setDefaultElement takes an element's
 * starting values and name from the row found here. Rows are filled by position, so a value left
 * out shifts the meaning of those after it in the same braces. A default name must fit the
 * record's 64 bytes with its slot letter and final zero, since it is copied at full length:
 * "pAperture Reflection" takes 21.
 */
#include "plugin/model/element_types.h"

namespace {

// Marks a place in a panel row that has no text: a slider, a colour label or the option. It keeps
// the later labels in their slots, as in GlowBall, where four of these stand for 112 to 115 so
// that "Ramp Gamma: " lands on 116; dropping one would put that label on 115. It is a null
// pointer, not an empty string, so a label must be tested before it is used as text.
constexpr const char* _ = nullptr;

}  // namespace

// Each row: code, list text, default name;
// defaults {brightness, scale, angle, softness, position, count, extraCount, sides, seed1, seed2, seed3,
//           option, color1, color2};
// panel {slider labels in slot order: Position (117), 108, 109, 110, 111, 112, 113, 114, 115, 116;
//        colour labels; anamorphic shown; option text}.
const ElementTypeInfo kElementTypes[kElementTypeCount] = {
    {kGlowBall, "GlowBall", "pGlowBall",
     {1.0f, 1.0f, 20.0f, 1.0f, 1.0f, 20, 8, 5, 200, 1000, 500, 0, {200, 140, 180}, {130, 115, 150}},
     {{"Position: ", "Ring Brightness: ", "Ramp Scale: ", "Ring Softness: ", "Taper: ", _, _, _, _, "Ramp Gamma: "},
      {"Outer Color: ", "Inner Color: "}, true, "Do Ring"}},
    {kSpikeBall, "SpikeBall", "pSpikeBall",
     {1.0f, 1.0f, 15.0f, 50.0f, 1.0f, 75, 8, 5, 200, 1000, 300, 0, {255, 255, 255}, {255, 255, 255}},
     {{"Position: ", "Brightness: ", "Scale: ", _, "Angle: ", "Spike Count: ", _, "Random Seed 1: ", _, _},
      {"Color:", _}, true, _}},  // the one colour label without a trailing blank
    {kStarFilter, "StarFilter", "pStarFilter",
     {2.0f, 1.0f, 5.0f, 10.0f, 1.0f, 12, 8, 8, 200, 1000, 300, 0, {255, 255, 255}, {255, 255, 255}},
     {{"Position: ", "Brightness: ", "Scale: ", "Thickness: ", "Angle: ", "Count: ", "Width: ", _, _, _},
      {"Color: ", _}, true, "Thick"}},
    {kPolySpread, "PolySpread", "pPolySpread",
     {1.0f, 0.4f, 15.0f, 10.0f, 0.0f, 20, 8, 5, 200, 1000, 300, 0, {255, 255, 255}, {255, 255, 255}},
     {{"Position: ", "Brightness: ", "Scale: ", "Spread Width: ", "Angle: ", "Count: ", "Sides: ",
       "Size Random Seed: ", "Brightness Random Seed: ", "Color Random Seed: "},
      {"Color: ", _}, true, _}},
    {kCircleSpread, "CircleSpread", "pCircleSpread",
     {1.0f, 0.25f, 15.0f, 10.0f, 0.0f, 20, 8, 5, 200, 589, 300, 0, {100, 255, 122}, {255, 255, 255}},
     {{"Position: ", "Brightness: ", "Scale: ", "Spread Width: ", _, "Count: ", _, "Size Random Seed: ",
       "Brightness Random Seed: ", "Color Random Seed: "},
      {"Color: ", _}, true, _}},
    {kEllipticalCaustic, "Elliptical Caustic", "pElliptical Caustic",
     {1.0f, 1.0f, 15.0f, 50.0f, -0.8f, 20, 8, 5, 200, 1000, 300, 0, {255, 255, 255}, {255, 255, 255}},
     {{"Position: ", "Brightness: ", "Scale: ", _, _, _, _, _, _, _}, {"Color: ", _}, true, _}},
    {kStarCaustic, "Star Caustic", "pStar Caustic",
     {1.0f, 1.0f, 15.0f, 50.0f, -0.4f, 20, 8, 32, 200, 1000, 300, 0, {20, 130, 100}, {255, 255, 255}},
     {{"Position: ", "Brightness: ", "Scale: ", _, _, _, _, _, _, _}, {"Color: ", _}, true, _}},
    {kFadedRing, "FadedRing", "pFadedRing",
     {1.0f, 1.0f, 15.0f, 50.0f, -0.6f, 20, 8, 5, 200, 1000, 300, 0, {255, 255, 255}, {255, 255, 255}},
     {{"Position: ", "Brightness: ", "Scale: ", _, _, _, _, _, _, _}, {_, _}, true, _}},
    {kStripe, "Stripe", "pStripe",
     {0.5f, 0.75f, 0.0f, 20.0f, 1.0f, 20, 1, 5, 200, 1000, 300, 1, {25, 64, 255}, {64, 128, 255}},
     {{"Position: ", "Brightness: ", "Length: ", "Softness: ", "Angle: ", _, _, _, _, _},
      {"Outer Color: ", "Center Color: "}, false, "Center"}},
    {kRandomFan, "RandomFan", "pRandomFan",
     {0.25f, 1.0f, 15.0f, 50.0f, 1.0f, 8, 8, 5, 4, 1000, 300, 0, {255, 240, 220}, {255, 255, 255}},
     {{"Position: ", "Brightness: ", "Scale: ", _, "Angle: ", "Count: ", _, "Random Seed 1: ", _, _},
      {"Color: ", _}, false, _}},
    {kPolySpikeBall, "PolySpikeBall", "pPolySpikeBall",
     {0.25f, 0.75f, 15.0f, 50.0f, 1.0f, 86, 8, 5, 0, 0, 300, 0, {255, 255, 255}, {255, 255, 255}},
     {{"Position: ", "Brightness: ", "Scale: ", _, "Angle: ", "Count: ", _, "Random Seed 1: ", "Random Seed 2: ", _},
      {"Color: ", _}, true, _}},
    {kPhotonSpikeBall, "PhotonSpikeBall", "pPhotonSpikeBall",
     {0.3f, 0.7f, 15.0f, 10.0f, 1.0f, 6, 1, 5, 200, 1000, 300, 1, {127, 191, 255}, {255, 255, 255}},
     {{"Position: ", "Brightness: ", "Scale: ", _, _, "Count: ", _, "Random Seed 1: ", _, _},
      {"Color: ", _}, false, _}},
    // Its position is fixed by the renderer, so slot 0 stays off.
    {kApertureReflection, "Aperture Reflection", "pAperture Reflection",
     {0.5f, 0.36f, 0.0f, 50.0f, 1.0f, 70, 8, 4, 350, 1400, 0, 1, {214, 142, 148}, {191, 142, 135}},
     {{_, "Brightness: ", "Scale: ", "Spread: ", _, "Width: ", "Noise: ", "Size: ", "Aperture Offset: ", _},
      {"Outer Color: ", "Inner Color: "}, false, "Do Core"}},
    // "Chroma Spread: " is the angle slider here, the softness slider for Chroma Fan.
    {kChromaHoop, "Chroma Hoop", "pChroma Hoop",
     {1.0f, 0.25f, 40.0f, 12.0f, 0.25f, 12, 8, 8, 1750, 1000, 300, 0, {255, 255, 255}, {255, 255, 255}},
     {{"Position: ", "Brightness: ", "Apogee Scale: ", "Softness: ", "Chroma Spread: ", "Density: ", "Noise: ",
       "Arc Completeness: ", _, _},
      {"Color: ", _}, true, _}},
    {kSinglePoly, "Single Poly", "pSingle Poly",
     {0.5f, 0.5f, 15.0f, 30.0f, -0.5f, 10, 8, 5, 200, 1000, 300, 0, {255, 200, 150}, {255, 255, 255}},
     {{"Position: ", "Brightness: ", "Scale: ", "Softness: ", "Angle: ", "Center Fade Rate: ", "Sides: ", _, _, _},
      {"Color: ", _}, true, "Center Fade"}},
    {kDisc, "Disc", "pDisc",
     {1.2f, 1.0f, 90.0f, 5.0f, 1.0f, 1, 8, 5, 0, 0, 500, 0, {255, 194, 128}, {255, 255, 255}},
     {{"Position: ", "Brightness: ", "Scale: ", "Softness: ", "Angle: ", "Center Offset: ", _, "Inside Ramp Width: ",
       "Middle Ramp Width: ", "Outside Ramp Width: "},
      {"Color: ", _}, true, "Smoothing"}},
    {kEllipse, "Ellipse", "pEllipse",
     {0.25f, 1.0f, -90.0f, 5.0f, -0.75f, 3, 8, 5, 250, 0, 50, 0, {127, 191, 255}, {255, 255, 255}},
     {{"Position: ", "Brightness: ", "Scale: ", "Softness: ", "Taper: ", "Count: ", _, "Inside Ramp Width: ",
       "Middle Ramp Width: ", "Outside Ramp Width: "},
      {"Color: ", _}, true, "Smoothing"}},
    {kSparkle, "Sparkle", "pSparkle",
     {1.0f, 1.0f, 15.0f, 50.0f, 1.0f, 20, 8, 5, 200, 1000, 300, 0, {255, 255, 255}, {255, 255, 255}},
     {{"Position: ", "Brightness: ", "Scale: ", _, _, "Count: ", _, "Random Seed 1: ", "Random Seed 2: ", _},
      {"Outer Color: ", _}, true, "One Way"}},
    // The default name has no blank, unlike the list text.
    {kChromaFan, "Chroma Fan", "pChromaFan",
     {1.0f, 1.0f, 0.0f, 25.0f, 1.0f, 3, 8, 4, 500, 300, 300, 1, {255, 255, 255}, {255, 255, 255}},
     {{"Position: ", "Brightness: ", "Scale: ", "Chroma Spread: ", "Angle: ", "Cycles: ", "Density: ", "Spread: ",
       "Radial Offset: ", "Noise: "},
      {"Outer Color: ", _}, true, "Taper"}},
};

// Compares codes row by row, because a code is not an index into the table: 7 and 8 have no row,
// so from kFadedRing on the two differ by two. Code 9 is found at index 7, and code 20 at index
// 18, the last. Were two rows to share a code, the first would win. The result points into the
// table itself, so it stays valid for the whole run and is not the caller's to free.
const ElementTypeInfo* findElementType(int16_t code) {
    // The row count and kElementTypeCount must change together: a row too many does not compile,
    // while a row too few leaves a zeroed entry at the end, whose code 0 is that of kGlowBall.
    for (const ElementTypeInfo& info : kElementTypes) {
        if (info.code == code) return &info;
    }
    // Reached for 7, 8, negative codes and those above 20, which an element's type field can hold,
    // being a plain int16_t. Callers must check for null before reading the row; setDefaultElement
    // then takes its fallback values but still stores the code as given.
    return nullptr;
}
