/*
 * Fixed tables that describe the parameter panel, with the lookups over them. The slot number ties
 * them together: a slider's place in kPanelSlots is also the place of its label in each layout.
 * The slot fixes id, position, range and field for every element type, while the layout only
 * decides whether the slider is used and what it is called. panelSliderRows joins the two for one
 * type. Reordering the slots therefore means reordering the labels in every layout.
 */
#include "parameter_panel_table.h"

// id, x, y, minimum, maximum, integer, square law, field
const PanelSlot kPanelSlots[kPanelSlotCount] = {
    {117, 21, 342, -3.0f, 3.0f, false, true, PanelField::position},
    {108, 21, 367, 0.01f, 5.0f, false, true, PanelField::brightness},
    {109, 21, 392, 0.1f, 5.0f, false, false, PanelField::scale},
    {110, 21, 417, 0.1f, 50.0f, false, false, PanelField::softness},
    {111, 21, 442, -90.0f, 90.0f, false, false, PanelField::angle},
    {112, 226, 342, 1.0f, 100.0f, true, true, PanelField::count},
    {113, 226, 367, 3.0f, 16.0f, true, false, PanelField::sides},
    {114, 226, 392, 0.0f, 2000.0f, true, false, PanelField::seed1},
    {115, 226, 417, 0.0f, 2000.0f, true, false, PanelField::seed2},
    {116, 226, 442, 0.0f, 2000.0f, true, false, PanelField::seed3},
};

// The index counts here too: entry 0 goes with the first colour label of a layout, entry 1 with
// the second.
const PanelColorBox kPanelColorBoxes[kPanelColorBoxCount] = {
    {121, 450, 346, "Color1:"},
    {123, 450, 380, "Color2:"},
};

namespace {

// Marks a control the type does not use. It has to be written out between labels, since leaving
// one out would move the later labels to the wrong sliders: in kSpikeBall, "Random Seed 1: "
// reaches slot 7 (id 114, seed1) only because slots 3 and 6 are filled. A label renames a slider
// but changes neither its field nor its range: "Ramp Gamma: " of kGlowBall is seed3, a whole
// number from 0 to 2000. The same word can also stand for different fields: "Noise: " is sides for
// kChromaHoop but seed3 for kChromaFan.
constexpr const char* _ = nullptr;

// Slot order: Position (117), 108, 109, 110, 111, 112, 113, 114, 115, 116.
const PanelLayout kPanelLayouts[] = {
    {kGlowBall,
     {"Position: ", "Ring Brightness: ", "Ramp Scale: ", "Ring Softness: ", "Taper: ", _, _, _, _, "Ramp Gamma: "},
     {"Outer Color: ", "Inner Color: "}, true, "Do Ring"},
    {kSpikeBall,
     {"Position: ", "Brightness: ", "Scale: ", _, "Angle: ", "Spike Count: ", _, "Random Seed 1: ", _, _},
     {"Color:", _}, true, _},  // the one colour label without a trailing blank
    {kStarFilter,
     {"Position: ", "Brightness: ", "Scale: ", "Thickness: ", "Angle: ", "Count: ", "Width: ", _, _, _},
     {"Color: ", _}, true, "Thick"},
    {kPolySpread,
     {"Position: ", "Brightness: ", "Scale: ", "Spread Width: ", "Angle: ", "Count: ", "Sides: ",
      "Size Random Seed: ", "Brightness Random Seed: ", "Color Random Seed: "},
     {"Color: ", _}, true, _},
    {kCircleSpread,
     {"Position: ", "Brightness: ", "Scale: ", "Spread Width: ", _, "Count: ", _, "Size Random Seed: ",
      "Brightness Random Seed: ", "Color Random Seed: "},
     {"Color: ", _}, true, _},
    {kEllipticalCaustic, {"Position: ", "Brightness: ", "Scale: ", _, _, _, _, _, _, _}, {"Color: ", _}, true, _},
    {kStarCaustic, {"Position: ", "Brightness: ", "Scale: ", _, _, _, _, _, _, _}, {"Color: ", _}, true, _},
    {kFadedRing, {"Position: ", "Brightness: ", "Scale: ", _, _, _, _, _, _, _}, {_, _}, true, _},
    {kStripe,
     {"Position: ", "Brightness: ", "Length: ", "Softness: ", "Angle: ", _, _, _, _, _},
     {"Outer Color: ", "Center Color: "}, false, "Center"},
    {kRandomFan,
     {"Position: ", "Brightness: ", "Scale: ", _, "Angle: ", "Count: ", _, "Random Seed 1: ", _, _},
     {"Color: ", _}, false, _},
    {kPolySpikeBall,
     {"Position: ", "Brightness: ", "Scale: ", _, "Angle: ", "Count: ", _, "Random Seed 1: ", "Random Seed 2: ", _},
     {"Color: ", _}, true, _},
    {kPhotonSpikeBall,
     {"Position: ", "Brightness: ", "Scale: ", _, _, "Count: ", _, "Random Seed 1: ", _, _},
     {"Color: ", _}, false, _},
    // Its position is fixed by the renderer, so slot 0 stays off.
    {kApertureReflection,
     {_, "Brightness: ", "Scale: ", "Spread: ", _, "Width: ", "Noise: ", "Size: ", "Aperture Offset: ", _},
     {"Outer Color: ", "Inner Color: "}, false, "Do Core"},
    // "Chroma Spread: " is the angle slider here, the softness slider for Chroma Fan.
    {kChromaHoop,
     {"Position: ", "Brightness: ", "Apogee Scale: ", "Softness: ", "Chroma Spread: ", "Density: ", "Noise: ",
      "Arc Completeness: ", _, _},
     {"Color: ", _}, true, _},
    {kSinglePoly,
     {"Position: ", "Brightness: ", "Scale: ", "Softness: ", "Angle: ", "Center Fade Rate: ", "Sides: ", _, _, _},
     {"Color: ", _}, true, "Center Fade"},
    {kDisc,
     {"Position: ", "Brightness: ", "Scale: ", "Softness: ", "Angle: ", "Center Offset: ", _, "Inside Ramp Width: ",
      "Middle Ramp Width: ", "Outside Ramp Width: "},
     {"Color: ", _}, true, "Smoothing"},
    {kEllipse,
     {"Position: ", "Brightness: ", "Scale: ", "Softness: ", "Taper: ", "Count: ", _, "Inside Ramp Width: ",
      "Middle Ramp Width: ", "Outside Ramp Width: "},
     {"Color: ", _}, true, "Smoothing"},
    {kSparkle,
     {"Position: ", "Brightness: ", "Scale: ", _, _, "Count: ", _, "Random Seed 1: ", "Random Seed 2: ", _},
     {"Outer Color: ", _}, true, "One Way"},
    {kChromaFan,
     {"Position: ", "Brightness: ", "Scale: ", "Chroma Spread: ", "Angle: ", "Cycles: ", "Density: ", "Spread: ",
      "Radial Offset: ", "Noise: "},
     {"Outer Color: ", _}, true, "Taper"},
};

}  // namespace

// The result points into the constant table, so it stays valid and is not to be freed. A type
// without a row gives null, which panelSliderRows turns into no rows.
const PanelLayout* findPanelLayout(int16_t type) {
    for (const PanelLayout& layout : kPanelLayouts) {
        if (layout.type == type) return &layout;
    }
    return nullptr;
}

// The ids do not run in slot order, so the slot is searched for, not computed: 117 is slot 0, 108
// is slot 1 and 116 is slot 9.
int panelSlotOfId(int id) {
    for (int slot = 0; slot < kPanelSlotCount; ++slot) {
        if (kPanelSlots[slot].id == id) return slot;
    }
    return -1;
}

// There is no default case, so a compiler that checks switches over enumerations can report a
// field added without a name.
const char* panelFieldName(PanelField field) {
    switch (field) {
    case PanelField::position: return "position";
    case PanelField::brightness: return "brightness";
    case PanelField::scale: return "scale";
    case PanelField::softness: return "softness";
    case PanelField::angle: return "angle";
    case PanelField::count: return "count";
    case PanelField::sides: return "sides";
    case PanelField::seed1: return "seed1";
    case PanelField::seed2: return "seed2";
    case PanelField::seed3: return "seed3";
    }
    return "";
}

// Packs the used sliders together at the front and returns their number; rows beyond it are left
// as they were. At most one row is written per slot, so the array cannot overflow. The labels and
// slot pointers refer to the constant tables.
int panelSliderRows(int16_t type, PanelSliderRow rows[kPanelSlotCount]) {
    const PanelLayout* layout = findPanelLayout(type);
    if (!layout) return 0;
    int n = 0;
    for (int slot = 0; slot < kPanelSlotCount; ++slot) {
        // n falls behind slot at the first unused slider, so each row records its own slot:
        // kSpikeBall gives six rows, for slots 0, 1, 2, 4, 5 and 7.
        if (layout->sliderLabels[slot]) rows[n++] = {slot, layout->sliderLabels[slot], &kPanelSlots[slot]};
    }
    return n;
}

// Fractional and whole fields both come back as double, so the caller need not know which kind it
// asked for.
double panelFieldValue(const FlareElement& e, PanelField field) {
    switch (field) {
    case PanelField::position: return e.position;
    case PanelField::brightness: return e.brightness;
    case PanelField::scale: return e.scale;
    case PanelField::softness: return e.softness;
    case PanelField::angle: return e.angle;
    case PanelField::count: return e.count;
    case PanelField::sides: return e.sides;
    case PanelField::seed1: return e.seed1;
    case PanelField::seed2: return e.seed2;
    case PanelField::seed3: return e.seed3;
    }
    // Reached only with a value that is none of the fields above; the result then looks the same
    // as a field holding zero.
    return 0.0;
}
