// What every element type's renderer must do, as tables over the element
// type table: match its reference image, draw the same bytes whole and in
// tiles, and never write outside its tile at the extremes of its fields.
// Each type gets the cases of its row in kElementTypes; the tables below add
// the variants that reach into one type's own code paths. A new type is
// covered by its row (and its reference image, tests/golden/).
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "plugin/model/element_defaults.h"
#include "plugin/model/element_types.h"
#include "plugin/render/renderers.h"
#include "tests/render/field_extremes.h"
#include "tests/support/element_fixtures.h"
#include "tests/support/golden.h"
#include "tests/support/render_area.h"

namespace {

using test_support::defaultElement;
using test_support::RenderArea;
using test_support::sameWholeAndTiled;

// kHuge is finite, but doubling it overflows to infinity, so it reaches a renderer's arithmetic in
// another way than starting from kInf does. In C++, converting a float to an integer type that
// cannot hold its value is undefined, so a renderer has to limit such a field before it becomes an
// index or a count.
constexpr float kHuge = std::numeric_limits<float>::max();
constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int16_t kMost = std::numeric_limits<int16_t>::max();
// This value has no positive partner in 16 bits: its negation is 32768, one more than kMost, so
// taking its absolute value only works in a wider type.
constexpr int16_t kLeast = std::numeric_limits<int16_t>::min();

// Used in failure messages, so a code that is not in the type table gets a placeholder text
// instead of a null dereference.
const char* typeName(int16_t type) {
    const ElementTypeInfo* info = findElementType(type);
    return info ? info->listText : "no type";
}

// ---- reference images ------------------------------------------------------

// "Chroma Fan" -> "chromafan": the file in tests/golden/.
std::string goldenName(const char* listText) {
    // The result also names the parameterised tests at the end. GoogleTest accepts only letters,
    // digits and underscores there and wants each name once, so a list text with other
    // punctuation, or two texts that differ only in case or spaces, would break that suite.
    std::string name;
    for (const char* c = listText; *c; ++c) {
        // tolower is undefined for negative arguments other than EOF, and plain char may be
        // signed, hence the detour through unsigned char.
        if (*c != ' ') name += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    }
    return name;
}

// Types whose picture needs the flare centre elsewhere than (0.3, 0.35) of
// the 160 x 120 image.
struct GoldenCenter {
    // x and y are fractions of the image's width and height, unlike the pixel centres of
    // TiledCase. An x of -0.05 on the 160 pixel wide image is 8 pixels left of its border.
    int16_t type;
    float x, y;
};
const GoldenCenter kGoldenCenters[] = {
    // Just beyond the left border: one comb at full strength.
    {kApertureReflection, -0.05f, 0.5f},
    // The hoop's strength grows with the flare centre's distance from the
    // image centre, so the centre sits near a corner.
    {kChromaHoop, 0.1f, 0.15f},
    // Far enough from the image centre that the bent first stage shows
    // inside the second.
    {kEllipticalCaustic, 0.1f, 0.15f},
    // Beyond the top left corner, so the element (at -0.4 on the axis) lies
    // well away from the image centre and lights up.
    {kStarCaustic, -0.3f, -0.25f},
};

// ---- whole and tiled ---------------------------------------------------------

struct TiledCase {
    // One comparison of a whole draw with a tiled one. The element starts from its type's defaults
    // and then goes through `change`, so a row spells out only the fields that differ.
    int16_t type;
    const char* name;
    int16_t width, height;
    // Tile sizes that do not divide the image leave a narrower last column or a lower last row. An
    // image 40 wide in tiles of 7 has five full columns and one of 5 pixels. A tile of 16 x 32 on
    // an image 30 high is taller than the image, so that size cuts it in columns only.
    int16_t tiles[2][2];  // one or two tile sizes; {0, 0}: none
    // The centre is in pixels of the whole image and may lie between pixels or outside the image.
    // All three values are copied to the context's settings before each draw.
    float centerX, centerY, phase;
    // A plain function pointer: lambdas without captures convert to it, one with captures does
    // not.
    void (*change)(FlareElement&);
    // Two blank images would be equal as well, so without this demand a case that draws nothing
    // would pass unnoticed. Rows that leave the member out get true.
    bool changes = true;  // the draw must change some byte
};

// Every type, with its defaults, plain and anamorphic.
// Aperture Reflection draws only with the flare centre near a border; its
// variant below puts it there.
TiledCase everyTypeTiled(int16_t type, bool anamorphic) {
    // 203 is five tiles of 37 and 18 pixels more, 151 is five of 29 and 6 more, so the right and
    // bottom tiles are cut short. With `changes` false the comparison of whole and tiled still
    // runs, only the demand for a visible draw is dropped.
    const bool changes = type != kApertureReflection;
    if (anamorphic) return {type, "defaults, anamorphic", 203, 151, {{37, 29}, {0, 0}}, 40.0f, 30.0f, 0.0f,
                            [](FlareElement& e) { e.anamorphic = 1; }, changes};
    return {type, "defaults", 203, 151, {{37, 29}, {0, 0}}, 40.0f, 30.0f, 0.0f, [](FlareElement&) {}, changes};
}

// Fields not named in a row keep the defaults of the type, so a change of those defaults also
// changes what these rows draw. A new row should still change some byte of the image: raise the
// brightness or the size, or move the centre, when it does not.
const TiledCase kTiledVariants[] = {
    // Combs and cores at two borders, with noise, crossing many tile edges.
    {kApertureReflection, "nine sides, bright, centre past the top left", 200, 150, {{37, 23}, {0, 0}}, -4.0f, 6.0f,
     0.0f, [](FlareElement& e) { e.sides = 9, e.brightness = 3.0f; }},
    {kCircleSpread, "sixty large circles", 157, 113, {{37, 29}, {0, 0}}, 40.0f, 30.0f, 0.0f,
     [](FlareElement& e) { e.brightness = 3.0f, e.scale = 2.0f, e.count = 60; }},
    {kCircleSpread, "sixty large circles, anamorphic", 157, 113, {{37, 29}, {0, 0}}, 40.0f, 30.0f, 0.0f,
     [](FlareElement& e) { e.brightness = 3.0f, e.scale = 2.0f, e.count = 60, e.anamorphic = 1; }},
    {kDisc, "hole of twelve", 203, 151, {{37, 29}, {0, 0}}, 70.0f, 50.0f, 0.0f,
     [](FlareElement& e) { e.count = 12, e.position = 1.0f; }},
    {kDisc, "hole of twelve, anamorphic, smoothed", 203, 151, {{37, 29}, {0, 0}}, 70.0f, 50.0f, 0.0f,
     [](FlareElement& e) { e.count = 12, e.position = 1.0f, e.anamorphic = 1, e.option = 1; }},
    {kEllipse, "count twelve", 203, 151, {{37, 29}, {0, 0}}, 70.0f, 50.0f, 0.0f,
     [](FlareElement& e) { e.count = 12, e.position = -0.5f; }},
    {kEllipse, "count twelve, anamorphic, smoothed", 203, 151, {{37, 29}, {0, 0}}, 70.0f, 50.0f, 0.0f,
     [](FlareElement& e) { e.count = 12, e.position = -0.5f, e.anamorphic = 1, e.option = 1; }},
    {kEllipticalCaustic, "bright", 161, 117, {{41, 33}, {0, 0}}, 35.0f, 28.0f, 0.0f,
     [](FlareElement& e) { e.brightness = 3.0f, e.position = -0.8f, e.scale = 1.0f; }},
    {kEllipticalCaustic, "bright, anamorphic", 161, 117, {{41, 33}, {0, 0}}, 35.0f, 28.0f, 0.0f,
     [](FlareElement& e) { e.brightness = 3.0f, e.position = -0.8f, e.scale = 1.0f, e.anamorphic = 1; }},
    {kEllipticalCaustic, "bright, at the centre, size 2.5", 161, 117, {{41, 33}, {0, 0}}, 35.0f, 28.0f, 0.0f,
     [](FlareElement& e) { e.brightness = 3.0f, e.position = 1.0f, e.scale = 2.5f; }},
    {kEllipticalCaustic, "bright, at the centre, size 2.5, anamorphic", 161, 117, {{41, 33}, {0, 0}}, 35.0f, 28.0f,
     0.0f, [](FlareElement& e) { e.brightness = 3.0f, e.position = 1.0f, e.scale = 2.5f, e.anamorphic = 1; }},
    {kEllipticalCaustic, "bright, far out, size 5", 161, 117, {{41, 33}, {0, 0}}, 35.0f, 28.0f, 0.0f,
     [](FlareElement& e) { e.brightness = 3.0f, e.position = -3.0f, e.scale = 5.0f; }},
    {kEllipticalCaustic, "bright, far out, size 5, anamorphic", 161, 117, {{41, 33}, {0, 0}}, 35.0f, 28.0f, 0.0f,
     [](FlareElement& e) { e.brightness = 3.0f, e.position = -3.0f, e.scale = 5.0f, e.anamorphic = 1; }},
    {kGlowBall, "defaults, centre between pixels", 300, 200, {{37, 23}, {0, 0}}, 130.3f, 90.6f, 0.0f,
     [](FlareElement&) {}},
    {kGlowBall, "ring, anamorphic", 300, 200, {{37, 23}, {0, 0}}, 130.3f, 90.6f, 0.0f,
     [](FlareElement& e) { e.option = 1, e.anamorphic = 1, e.angle = 40.0f, e.seed3 = 150; }},
    {kSinglePoly, "centre fade", 40, 30, {{7, 5}, {16, 32}}, 12.0f, 10.0f, 0.0f,
     [](FlareElement& e) { e.position = -0.5f, e.option = 1; }},
    {kSinglePoly, "centre fade, anamorphic, at the flare centre", 40, 30, {{7, 5}, {16, 32}}, 38.0f, 2.0f, 0.0f,
     [](FlareElement& e) { e.position = 1.0f, e.anamorphic = 1, e.option = 1; }},
    {kPolySpread, "sixty polygons at the image centre", 40, 30, {{7, 5}, {16, 32}}, 15.0f, 12.0f, 0.0f,
     [](FlareElement& e) { e.position = 0.0f, e.option = 1, e.count = 60; }},
    {kPolySpread, "sixty polygons, anamorphic", 40, 30, {{7, 5}, {16, 32}}, 25.0f, 20.0f, 0.0f,
     [](FlareElement& e) { e.position = 0.3f, e.anamorphic = 1, e.option = 1, e.count = 60; }},
    {kPolySpikeBall, "option on", 40, 30, {{7, 5}, {16, 32}}, 17.0f, 14.0f, 0.0f,
     [](FlareElement& e) { e.position = 1.0f, e.option = 1; }},
    {kPolySpikeBall, "option on, anamorphic, near the border", 40, 30, {{7, 5}, {16, 32}}, 3.0f, 27.0f, 0.0f,
     [](FlareElement& e) { e.position = 1.0f, e.anamorphic = 1, e.option = 1; }},
    {kSpikeBall, "anamorphic", 203, 151, {{37, 29}, {0, 0}}, 90.0f, 70.0f, 0.0f,
     [](FlareElement& e) { e.anamorphic = 1; }},
    {kSpikeBall, "anamorphic, editor preview phase", 203, 151, {{37, 29}, {0, 0}}, 90.0f, 70.0f, 1.0f,
     [](FlareElement& e) { e.anamorphic = 1; }},
    {kPhotonSpikeBall, "anamorphic", 203, 151, {{37, 29}, {0, 0}}, 90.0f, 70.0f, 0.0f,
     [](FlareElement& e) { e.anamorphic = 1; }},
    {kPhotonSpikeBall, "anamorphic, editor preview phase", 203, 151, {{37, 29}, {0, 0}}, 90.0f, 70.0f, 1.0f,
     [](FlareElement& e) { e.anamorphic = 1; }},
    {kRandomFan, "anamorphic", 203, 151, {{37, 29}, {0, 0}}, 90.0f, 70.0f, 0.0f,
     [](FlareElement& e) { e.anamorphic = 1; }},
    {kRandomFan, "anamorphic, editor preview phase", 203, 151, {{37, 29}, {0, 0}}, 90.0f, 70.0f, 1.0f,
     [](FlareElement& e) { e.anamorphic = 1; }},
    {kStarCaustic, "large and bright", 200, 150, {{37, 23}, {0, 0}}, 20.0f, 30.0f, 0.0f,
     [](FlareElement& e) { e.scale = 3.0f, e.brightness = 4.0f; }},
    {kStarCaustic, "large and bright, anamorphic", 200, 150, {{37, 23}, {0, 0}}, 20.0f, 30.0f, 0.0f,
     [](FlareElement& e) { e.scale = 3.0f, e.brightness = 4.0f, e.anamorphic = 1; }},
    {kStarFilter, "editor preview phase", 300, 200, {{37, 23}, {0, 0}}, 130.3f, 90.6f, 1.0f, [](FlareElement&) {}},
    {kStarFilter, "thick, anamorphic, editor preview phase", 300, 200, {{37, 23}, {0, 0}}, 130.3f, 90.6f, 1.0f,
     [](FlareElement& e) { e.option = 1, e.anamorphic = 1, e.softness = 50.0f; }},
    {kSparkle, "bright, editor preview phase", 300, 200, {{37, 23}, {0, 0}}, 130.3f, 90.6f, 1.0f,
     [](FlareElement& e) { e.brightness = 5.0f; }},
    {kSparkle, "bright, one way, anamorphic, editor preview phase", 300, 200, {{37, 23}, {0, 0}}, 130.3f, 90.6f, 1.0f,
     [](FlareElement& e) { e.brightness = 5.0f, e.option = 1, e.anamorphic = 1; }},
    // Wide enough (320) for a band of several lines.
    {kStripe, "centre band", 320, 30, {{37, 7}, {200, 32}}, 14.0f, 11.0f, 0.0f,
     [](FlareElement& e) { e.softness = 20.0f, e.angle = 0.0f, e.option = 1, e.position = 1.0f; }},
    {kStripe, "turned, no centre band", 320, 30, {{37, 7}, {200, 32}}, 14.0f, 11.0f, 0.0f,
     [](FlareElement& e) { e.softness = 50.0f, e.angle = 37.0f, e.option = 0, e.position = 1.0f; }},
    {kStripe, "steep, along the axis", 320, 30, {{37, 7}, {200, 32}}, 14.0f, 11.0f, 0.0f,
     [](FlareElement& e) { e.softness = 50.0f, e.angle = -70.0f, e.option = 1, e.position = -0.6f; }},
    {kStripe, "upright and thin", 320, 30, {{37, 7}, {200, 32}}, 14.0f, 11.0f, 0.0f,
     [](FlareElement& e) { e.softness = 3.0f, e.angle = 90.0f, e.option = 1, e.position = 0.4f; }},
};

void expectSameWholeAndTiled(const TiledCase& k) {
    // The defaults have to come before the change, as they would overwrite it otherwise.
    FlareElement e = defaultElement(k.type);
    k.change(e);
    for (int16_t planes : {int16_t(3), int16_t(4)}) {
        for (const auto& tile : k.tiles) {
            // Unused tile slots are marked by a width of 0, so a case with one size runs twice,
            // once for each plane count, and a case with two sizes runs four times.
            if (tile[0] == 0) continue;
            // The callback writes the centre and the phase into whatever context it is handed, and
            // it draws the same unchanged element each time. Anything a case varies in the
            // settings has to be set in here, so that whole and tiled draws start from equal
            // input.
            EXPECT_TRUE(sameWholeAndTiled(k.width, k.height, planes, tile[0], tile[1], [&](RenderContext& c) {
                c.settings.centerX = k.centerX;
                c.settings.centerY = k.centerY;
                c.settings.phase = k.phase;
                renderElement(e, c);
            }, k.changes)) << typeName(k.type) << ", " << k.name << ", " << planes << " planes, tiles of " << tile[0] << " x "
                << tile[1];
        }
    }
}

// ---- extremes ----------------------------------------------------------------

using Change = std::function<void(FlareElement&, RenderContext&)>;

// One set of field values to draw with. The change runs last, after the area's centre, its
// preparation and the element's defaults, so it can override all three. It is a std::function
// because the helpers below return lambdas that capture their arguments.
struct Extreme {
    std::string name;
    Change change;
    // The limit is inclusive: 1 admits just the single pixel, and 1200 admits 1 x 1 and 40 x 30
    // but not the strips of 5000.
    int32_t largestArea = 0;     // draw only on areas of at most this many pixels; 0: every area
    // This narrows the plane counts of the area set and does not add to them: with a set that
    // lacks 4 the extreme would not be drawn at all.
    bool fourPlanesOnly = false;  // real work: drawn once, in 4 planes
};

// The centre is in pixels or in fractions of the size, depending on centerAsFraction in the set
// that holds this area.
struct Area {
    int16_t width, height;
    float centerX, centerY;
};

// The areas a set of extremes is drawn on, and how.
struct Areas {
    // Every extreme is drawn on each of these areas with each plane count, unless its own limits
    // exclude the combination.
    std::vector<Area> areas;
    std::vector<int16_t> planes;
    bool centerAsFraction;  // the centre is (centerX * width, centerY * height)
    // The value handed to RenderArea as its background: 0 in the sets that start from black, 17 in
    // the glow and star sets.
    uint8_t background;
    void (*prepare)(RenderContext&);  // before each extreme's change
};

// Each type in `types` goes through every extreme. `areas` is a plain pointer without ownership,
// so it must refer to something that outlives the test loop, as the constants below do.
struct ExtremeVariants {
    std::vector<int16_t> types;
    const Areas* areas;
    std::vector<Extreme> extremes;
};

// Stands in where a set needs no preparation, so the draw loop can call `prepare` without a null
// check.
void noPreparation(RenderContext&) {}

// Areas of one pixel and long strips, with near and far flare centres.
const Areas kApertureAreas = {
    {{1, 1, 0.0f, 0.0f}, {1, 5000, 0.0f, 2500.0f}, {5000, 1, 0.0f, 0.0f}, {5000, 1, 5000.0f, 1.0f},
     {64, 48, -1e9f, 1e9f}, {64, 48, kHuge, -kHuge}},
    {3, 4}, false, 0, noPreparation};
// On an area one pixel wide or high, a single step sideways already leaves the tile, which makes
// these strips sensitive to clipping that is off by one. The centres are in pixels: 4000 lies
// inside a strip of 5000, away from its middle.
const Areas kThinAreasFourPlanes = {
    {{1, 1, 0.5f, 0.5f}, {1, 5000, 0.0f, 4000.0f}, {5000, 1, 4000.0f, 0.0f}}, {4}, false, 0, noPreparation};
// discValues leaves the settings alone, so the scale of 5 set here holds for all the Disc and
// Ellipse extremes. The centre at 3e38 is still finite, but doubling it exceeds the largest float,
// about 3.4e38.
const Areas kDiscAreas = {
    {{1, 1, 0.5f, 0.5f}, {1, 5000, 0.0f, 4000.0f}, {5000, 1, 4000.0f, 0.0f}, {160, 120, -1e6f, 5e5f},
     {160, 120, 3e38f, -3e38f}},
    {3, 4}, false, 0, [](RenderContext& c) { c.settings.scale = 5.0f; }};
// The disc areas and one more: 32767 is the largest width an int16_t holds, so a column counter or
// right edge kept in 16 bits has no room for one step past the end.
const Areas kFadedRingAreas = {
    {{1, 1, 0.5f, 0.5f}, {1, 5000, 0.0f, 4000.0f}, {5000, 1, 4000.0f, 0.0f}, {160, 120, -1e6f, 5e5f},
     {160, 120, 3e38f, -3e38f}, {32767, 1, 0.0f, 0.0f}},
    {3, 4}, false, 0, [](RenderContext& c) { c.settings.scale = 5.0f; }};
// With fractions, the same pair of numbers suits each shape: the centre is at x = 1500 in the 5000
// pixel row and at y = 1750 in the column of that height.
const Areas kGlowAreas = {
    {{1, 1, 0.3f, 0.35f}, {1, 5000, 0.3f, 0.35f}, {5000, 1, 0.3f, 0.35f}}, {3, 4}, true, 17, noPreparation};
// One centre has an infinite coordinate. Infinity minus infinity is NaN, so a renderer can meet
// NaN positions here even when all fields of the element are ordinary. Extremes that leave the
// settings alone keep both the scale and the brightness of 5.
const Areas kPolyAreas = {
    {{1, 1, 0.5f, 0.5f}, {1, 5000, 0.0f, 1200.0f}, {5000, 1, 3000.0f, 0.0f}, {1, 1, -1e6f, 1e6f},
     {1, 5000, 40.0f, -9e3f}, {5000, 1, -kHuge, kInf}, {64, 48, 20.0f, 15.0f}},
    {3, 4}, false, 0, [](RenderContext& c) { c.settings.scale = 5.0f, c.settings.brightness = 5.0f; }};
// The strip of 30000 x 2 is wide and has a second row, so a run of pixels that goes too far to the
// right in the first row can land in the second as well as past the tile.
const Areas kStarCausticAreas = {
    {{1, 1, 0.0f, 0.0f}, {1, 5000, 0.0f, 200.0f}, {5000, 1, 4000.0f, 0.0f}, {64, 48, -1e9f, 1e9f},
     {64, 48, kHuge, -kHuge}, {30000, 2, 0.0f, 1.0f}},
    {3, 4}, false, 0, [](RenderContext& c) { c.settings.scale = 5.0f; }};
// The 40 x 30 area has 1200 pixels, exactly the limit given to the ray-heavy extremes of Star
// Filter and Sparkle. Enlarging it would silently take those extremes off this area and leave them
// the single pixel only.
const Areas kStarAreas = {
    {{1, 1, 0.3f, 0.35f}, {1, 5000, 0.3f, 0.35f}, {5000, 1, 0.3f, 0.35f}, {40, 30, 0.3f, 0.35f}},
    {3, 4}, true, 17, [](RenderContext& c) { c.settings.phase = 1.0f; }};
// stripeValues does not touch the settings, so the scale and brightness of 5 apply to every Stripe
// extreme on top of the element's own values.
const Areas kStripeAreas = {
    {{1, 1, 0.5f, 0.5f}, {1, 5000, 0.0f, 1200.0f}, {5000, 1, 3000.0f, 0.0f}, {1, 1, -1e6f, 1e6f},
     {5000, 1, -kHuge, kInf}, {64, 48, 20.0f, 15.0f}},
    {3, 4}, false, 0, [](RenderContext& c) { c.settings.scale = 5.0f, c.settings.brightness = 5.0f; }};

// Each extreme twice: with anamorphic (and, given `withOption`, the option)
// off and on.
std::vector<Extreme> withFlagsOffAndOn(const std::vector<Extreme>& extremes, bool withOption) {
    // Nine extremes come back as eighteen: first all of them with the flags off, then all with the
    // flags on. The suffix keeps their names apart in failure messages.
    std::vector<Extreme> both;
    for (uint8_t flag : {uint8_t(0), uint8_t(1)}) {
        for (const Extreme& x : extremes) {
            Extreme y = x;
            y.name += flag ? ", flags on" : ", flags off";
            // A copy, since the new lambda outlives this call while the list passed in is usually
            // a temporary. Capturing x by reference would leave it dangling.
            const Change change = x.change;
            y.change = [change, flag, withOption](FlareElement& e, RenderContext& c) {
                // The original change runs first, so the flags set after it win over whatever it
                // chose. Without `withOption` the option stays as the defaults or the change left
                // it.
                change(e, c);
                e.anamorphic = flag;
                if (withOption) e.option = flag;
            };
            both.push_back(y);
        }
    }
    return both;
}

// The element values of a Disc or Ellipse extreme.
Change discValues(float position, float scale, float brightness, float softness, float angle, int16_t count,
                  int16_t seed) {
    // The parameters are captured by value because they are gone once this function returns. One
    // seed value serves all three seed fields.
    return [=](FlareElement& e, RenderContext&) {
        e.position = position, e.scale = scale, e.brightness = brightness, e.softness = softness, e.angle = angle;
        e.count = count, e.seed1 = e.seed2 = e.seed3 = seed;
    };
}

// A FadedRing's position, scale and brightness.
Change ringValues(float position, float scale, float brightness) {
    return [=](FlareElement& e, RenderContext&) { e.position = position, e.scale = scale, e.brightness = brightness; };
}

// A Stripe's values, its centre band on.
Change stripeValues(float brightness, float scale, float angle, float softness, float position) {
    return [=](FlareElement& e, RenderContext&) {
        e.brightness = brightness, e.scale = scale, e.angle = angle, e.softness = softness, e.position = position;
        // Set on in every Stripe extreme, so the path without the centre band is not reached from
        // this list.
        e.option = 1;
    };
}

// The variants that reach one type's own paths, beyond the sweep every type
// gets (field_extremes.h).
std::vector<ExtremeVariants> extremeVariants() {
    // Two lists shared by several types each. Each draw gets a fresh element and context, so the
    // entries do not depend on their order.
    const std::vector<Extreme> chromaAndSpikes[2] = {
        {
            // Chroma Fan and Chroma Hoop
            {"largest editor values", [](FlareElement& e, RenderContext& c) {
                 e.position = 3.0f, e.brightness = 5.0f, e.scale = 5.0f, e.softness = 50.0f, e.angle = 90.0f;
                 e.count = 100, e.sides = 16, e.seed1 = e.seed2 = e.seed3 = 2000;
                 // The overall brightness and all three colours are raised together with the
                 // element's own brightness, so their product is as large as these limits allow.
                 c.settings.brightness = c.settings.colorR = c.settings.colorG = c.settings.colorB = 5.0f,
                 c.settings.scale = 5.0f;
             }},
            {"smallest editor values", [](FlareElement& e, RenderContext& c) {
                 e.position = -3.0f, e.brightness = 0.01f, e.scale = 0.1f, e.softness = 0.1f, e.angle = -90.0f;
                 e.count = 1, e.sides = 3, e.seed1 = e.seed2 = e.seed3 = 0;
                 c.settings.brightness = c.settings.colorR = c.settings.colorG = c.settings.colorB = 0.001f,
                 c.settings.scale = 0.1f;
             }},
            {"flare centre far outside", [](FlareElement& e, RenderContext& c) {
                 // The centre is in pixels and replaces the one the area gave, so every area of
                 // the set is drawn with this same far centre.
                 e.position = 2.5f, c.settings.centerX = -1e6f, c.settings.centerY = 3e5f, e.anamorphic = 1;
             }},
            {"largest floats", [](FlareElement& e, RenderContext& c) {
                 e.position = e.brightness = e.scale = e.softness = e.angle = kHuge;
                 // Of the colours only red becomes huge. Green and blue keep their values, so an
                 // overflowing channel is computed next to ordinary ones.
                 c.settings.centerX = c.settings.centerY = c.settings.scale = c.settings.brightness =
                     c.settings.colorR = kHuge;
             }},
            {"most negative floats", [](FlareElement& e, RenderContext& c) {
                 e.position = e.brightness = e.scale = e.softness = e.angle = -kHuge;
                 c.settings.centerX = c.settings.centerY = c.settings.scale = -kHuge;
             }},
            {"infinities and NaN", [](FlareElement& e, RenderContext& c) {
                 // The infinities and the NaN go to different fields, so some terms are infinite
                 // and others not a number within one draw.
                 e.position = kInf, e.scale = kNaN, e.angle = -kInf, e.softness = kInf, c.settings.centerY = kNaN;
             }},
            {"16-bit extremes of the seeds and sides", [](FlareElement& e, RenderContext&) {
                 // The seeds alternate between the two ends of the range, so a sum or difference
                 // of neighbouring ones is as large as it can get. The next entry swaps the signs.
                 e.seed1 = kMost, e.seed2 = kLeast, e.seed3 = kMost, e.sides = kLeast;
             }},
            {"16-bit extremes the other way", [](FlareElement& e, RenderContext&) {
                 // With 32767 sides the work is kept down by a count of 1 and by the trailing 1,
                 // which restricts the entry to the single pixel.
                 e.seed1 = kLeast, e.seed2 = kMost, e.seed3 = kLeast, e.sides = kMost, e.count = 1;
             }, 1},
            // The work grows with the count: the largest one runs on the
            // single pixel only.
            {"largest 16-bit count", [](FlareElement& e, RenderContext&) { e.count = kMost; }, 1},
        },
        {
            // SpikeBall, PhotonSpikeBall and RandomFan
            {"largest editor values", [](FlareElement& e, RenderContext& c) {
                 e.position = 3.0f, e.brightness = 5.0f, e.scale = 5.0f, e.angle = 90.0f, e.count = 100;
                 e.seed1 = 2000;
                 c.settings.brightness = c.settings.colorR = c.settings.colorG = c.settings.colorB = 5.0f,
                 c.settings.scale = 5.0f;
             }},
            {"smallest editor values", [](FlareElement& e, RenderContext& c) {
                 e.position = -3.0f, e.brightness = 0.01f, e.scale = 0.1f, e.angle = -90.0f, e.count = 1, e.seed1 = 0;
                 c.settings.brightness = c.settings.colorR = c.settings.colorG = c.settings.colorB = 0.001f,
                 c.settings.scale = 0.1f;
             }},
            {"flare centre far outside", [](FlareElement& e, RenderContext& c) {
                 e.position = 2.5f, c.settings.centerX = -1e6f, c.settings.centerY = 3e5f, e.anamorphic = 1;
             }},
            {"largest floats", [](FlareElement& e, RenderContext& c) {
                 e.position = e.brightness = e.scale = e.angle = kHuge;
                 c.settings.centerX = c.settings.centerY = c.settings.scale = c.settings.brightness =
                     c.settings.colorR = kHuge;
             }},
            {"most negative floats", [](FlareElement& e, RenderContext& c) {
                 e.position = e.brightness = e.scale = e.angle = -kHuge;
                 c.settings.centerX = c.settings.centerY = c.settings.scale = -kHuge;
             }},
            {"infinities and NaN", [](FlareElement& e, RenderContext& c) {
                 // Every ordered comparison with NaN is false, so a NaN phase takes the else
                 // branch of a test such as phase > 0, whichever way round the test is written.
                 e.position = kInf, e.scale = kNaN, e.angle = -kInf, c.settings.phase = kNaN, c.settings.centerY = kNaN;
             }},
            {"largest 16-bit seed", [](FlareElement& e, RenderContext&) { e.seed1 = kMost; }},
            {"most negative 16-bit count and seed", [](FlareElement& e, RenderContext&) {
                 // A loop that counts up to -32768 does not run at all, but the same value
                 // converted to an unsigned size becomes enormous. This entry catches a count that
                 // is used as a size before it is limited.
                 e.count = kLeast, e.seed1 = kLeast;
             }},
            {"largest 16-bit count", [](FlareElement& e, RenderContext&) { e.count = kMost; }, 1},
            {"editor preview phase, huge scale", [](FlareElement& e, RenderContext& c) {
                 // 1e30 fits in a float while its square, 1e60, does not, so a radius stays finite
                 // here and a squared radius kept in a float becomes infinite.
                 e.scale = 1e30f, c.settings.phase = 1.0f;
             }},
        },
    };

    std::vector<ExtremeVariants> all;
    all.push_back({{kApertureReflection}, &kApertureAreas, {
        {"editor maximum", [](FlareElement& e, RenderContext&) {
             // The largest values of the editor all at once, the heaviest input a user can enter
             // by hand for these fields.
             e.brightness = 5.0f, e.scale = 5.0f, e.softness = 50.0f, e.count = 100, e.sides = 16;
             e.seed1 = 2000, e.seed2 = 2000;
         }},
        {"editor minimum", [](FlareElement& e, RenderContext&) {
             e.brightness = 0.01f, e.scale = 0.1f, e.softness = 0.1f, e.count = 1, e.sides = 3;
             e.seed1 = 0, e.seed2 = 0;
         }},
        {"16-bit maximum", [](FlareElement& e, RenderContext&) { e.count = e.sides = e.seed1 = e.seed2 = kMost; }},
        {"16-bit minimum", [](FlareElement& e, RenderContext&) { e.count = e.sides = e.seed1 = e.seed2 = kLeast; }},
        // 32767 rays a comb, kept short: all of them crossing a 5000 pixel
        // row takes seconds.
        {"huge spread", [](FlareElement& e, RenderContext&) { e.softness = kHuge, e.scale = 0.01f; }},
        {"huge scale and brightness", [](FlareElement& e, RenderContext&) { e.scale = kHuge, e.brightness = kHuge; }},
        {"negative and infinite", [](FlareElement& e, RenderContext&) {
             // Infinity with a minus sign for the scale and a plain negative brightness: light
             // below zero has to be held at zero, since a negative number stored in an unsigned
             // byte would wrap to a bright one.
             e.softness = -kHuge, e.scale = -kInf, e.brightness = -1.0f;
         }},
        {"far along the axis", [](FlareElement& e, RenderContext&) { e.position = -kHuge; }},
        {"not a number", [](FlareElement& e, RenderContext&) {
             // Minimum and maximum functions can pass NaN through or drop it depending on the
             // order of their arguments, so limits that hold for kHuge may still let this entry
             // by.
             e.softness = e.scale = e.position = e.brightness = kNaN;
         }},
    }});
    // Nine extremes, two of them limited to the single pixel: 9 draws there and 7 on each of the
    // two strips make 23 for each type, 46 in all.
    all.push_back({{kChromaFan, kChromaHoop}, &kThinAreasFourPlanes, chromaAndSpikes[0]});
    // Ten extremes, one limited to the single pixel: 10 draws there and 9 on each strip make 28
    // for each of the three types.
    all.push_back({{kSpikeBall, kPhotonSpikeBall, kRandomFan}, &kThinAreasFourPlanes, chromaAndSpikes[1]});
    // Nine extremes with the flags off and on, five areas and two plane counts: 180 draws for each
    // type. The arguments of discValues are position, scale, brightness, softness, angle, count
    // and seed, in that order.
    all.push_back({{kDisc, kEllipse}, &kDiscAreas, withFlagsOffAndOn({
        {"editor maximum", discValues(3.0f, 5.0f, 5.0f, 50.0f, 90.0f, 100, 2000)},
        {"editor minimum", discValues(-3.0f, 0.1f, 0.01f, 0.1f, -90.0f, 1, 0)},
        {"16-bit extremes", discValues(1.0f, 1.0f, 1.0f, 50.0f, 32767.0f, 32767, 32767)},
        {"negative 16-bit extremes", discValues(1.0f, 1.0f, 1.0f, 50.0f, -32768.0f, -32768, -32768)},
        {"largest floats", discValues(kHuge, kHuge, kHuge, kHuge, kHuge, 100, 2000)},
        {"negative largest floats", discValues(-kHuge, -kHuge, -kHuge, -kHuge, -kHuge, 100, 2000)},
        {"infinities", discValues(kInf, kInf, kInf, kInf, -kInf, 100, 2000)},
        {"not a number", discValues(kNaN, kNaN, kNaN, kNaN, kNaN, 100, 2000)},
        {"huge but finite", discValues(1.0f, 1e6f, 1e6f, 1e6f, 1e6f, 100, 2000)},
    }, true)});
    // Only anamorphic is switched here, the option keeps its default. Eight extremes, twice, on
    // six areas in two plane counts make 192 draws.
    all.push_back({{kFadedRing}, &kFadedRingAreas, withFlagsOffAndOn({
        {"editor maximum", ringValues(3.0f, 5.0f, 5.0f)},
        {"editor minimum", ringValues(-3.0f, 0.1f, 0.01f)},
        {"zeros", ringValues(0.0f, 0.0f, 0.0f)},
        {"huge but finite", ringValues(1.0f, 1e6f, 1e6f)},
        {"largest floats", ringValues(kHuge, kHuge, kHuge)},
        {"most negative floats", ringValues(-kHuge, -kHuge, -kHuge)},
        {"infinities", ringValues(kInf, -kInf, 1.0f)},
        {"not a number", ringValues(kNaN, kNaN, kNaN)},
    }, false)});
    // The glow or the flare centre far outside, sizes at the user's limits
    // and at what a float or 16-bit field can hold.
    all.push_back({{kGlowBall}, &kGlowAreas, {
        {"defaults", [](FlareElement&, RenderContext&) {}},
        {"editor maximum, ring", [](FlareElement& e, RenderContext& c) {
             // Element scale and global scale are both at 5 here. The global one has to be set in
             // the change, as the glow areas have no preparation of their own.
             e.scale = 5.0f, c.settings.scale = 5.0f;
             c.settings.brightness = c.settings.colorR = c.settings.colorG = c.settings.colorB = 5.0f;
             e.option = 1, e.angle = 90.0f, e.softness = 50.0f, e.brightness = 5.0f, e.anamorphic = 1;
         }},
        {"farthest position, ring", [](FlareElement& e, RenderContext&) { e.position = 3.0f, e.option = 1; }},
        {"nearest position, largest", [](FlareElement& e, RenderContext&) {
             e.position = -3.0f, e.scale = 5.0f, e.anamorphic = 1;
         }},
        {"flare centre far outside", [](FlareElement&, RenderContext& c) {
             // These are pixels although the glow areas give their centres as fractions: the
             // fractions have been turned into pixels by the time a change runs.
             c.settings.centerX = -1e9f, c.settings.centerY = 1e9f;
         }},
        {"far centre, largest position", [](FlareElement& e, RenderContext& c) {
             // The centre alone is moderate, but 3e4 times the largest float overflows, so placing
             // the element along the axis can give an infinite position.
             c.settings.centerX = 3e4f, c.settings.centerY = -3e4f, e.position = kHuge;
         }},
        {"largest floats", [](FlareElement& e, RenderContext& c) {
             e.scale = kHuge, e.brightness = kHuge, e.angle = kHuge, e.softness = kHuge, e.option = 1;
             c.settings.brightness = c.settings.colorR = kHuge;
         }},
        {"most negative floats", [](FlareElement& e, RenderContext&) {
             e.scale = -kHuge, e.softness = -kHuge, e.angle = -kHuge, e.option = 1;
         }},
        {"not a number", [](FlareElement& e, RenderContext& c) {
             // NaN reaches the size, the angle, the softness and the brightness, and on the
             // settings side the brightness and the green channel only.
             e.scale = kNaN, e.angle = kNaN, e.softness = kNaN, e.brightness = kNaN, e.option = 1;
             c.settings.brightness = c.settings.colorG = kNaN;
         }},
        {"infinite", [](FlareElement& e, RenderContext&) { e.position = kInf, e.scale = kInf, e.anamorphic = 1; }},
        {"smallest gamma", [](FlareElement& e, RenderContext&) { e.seed3 = -32768; }},
        {"largest gamma, ring", [](FlareElement& e, RenderContext&) { e.seed3 = 32767, e.option = 1, e.angle = 1e6f; }},
        {"gamma zero", [](FlareElement& e, RenderContext&) { e.seed3 = 0; }},
    }});
    // Eleven extremes on seven areas in two plane counts: 154 draws for each of the three types.
    // None of these entries touches the settings, so the scale and brightness of 5 from kPolyAreas
    // apply throughout.
    all.push_back({{kSinglePoly, kPolySpread, kPolySpikeBall}, &kPolyAreas, {
        {"defaults", [](FlareElement&, RenderContext&) {}},
        {"editor maximum", [](FlareElement& e, RenderContext&) {
             e.position = 3.0f, e.brightness = 5.0f, e.scale = 5.0f, e.softness = 50.0f, e.angle = 90.0f;
             // Both flags are on here and in the entry for the smallest values, so these two ends
             // are drawn through the anamorphic and option paths.
             e.count = 100, e.sides = 16, e.seed1 = e.seed2 = e.seed3 = 2000, e.anamorphic = 1, e.option = 1;
         }},
        {"editor minimum", [](FlareElement& e, RenderContext&) {
             e.position = -3.0f, e.brightness = 0.01f, e.scale = 0.1f, e.softness = 0.1f, e.angle = -90.0f;
             e.count = 1, e.sides = 3, e.seed1 = e.seed2 = e.seed3 = 0, e.anamorphic = 1, e.option = 1;
         }},
        {"int16 maximum", [](FlareElement& e, RenderContext&) {
             // Sides and count are both 32767 on all areas, including the strips, with no area
             // limit. A renderer whose work grew with the product of the two would face about a
             // billion steps for each draw.
             e.count = e.sides = e.seed1 = e.seed2 = e.seed3 = kMost, e.option = 1;
         }},
        {"int16 minimum", [](FlareElement& e, RenderContext&) {
             e.count = e.sides = e.seed1 = e.seed2 = e.seed3 = kLeast, e.option = 1;
         }},
        {"float maximum", [](FlareElement& e, RenderContext&) {
             // The position is left at its default here, so the element stays where it would
             // normally be drawn and the huge size itself is put to the test. The next entry moves
             // the position too.
             e.brightness = e.scale = e.softness = e.angle = kHuge, e.option = 1;
         }},
        {"float lowest", [](FlareElement& e, RenderContext&) {
             // lowest() is the most negative finite float. min() would be the smallest positive
             // normal value instead.
             e.brightness = e.scale = e.softness = e.angle = e.position = std::numeric_limits<float>::lowest();
         }},
        {"infinite", [](FlareElement& e, RenderContext&) { e.scale = e.position = e.softness = kInf; }},
        {"not a number", [](FlareElement& e, RenderContext&) {
             e.brightness = e.scale = e.angle = e.position = e.softness = kNaN;
         }},
        {"far position", [](FlareElement& e, RenderContext&) { e.position = 3e4f, e.scale = 5.0f; }},
        {"no sides", [](FlareElement& e, RenderContext&) { e.sides = 0; }},
    }});
    // Eight extremes on six areas in two plane counts make 96 draws. Only the first turns
    // anamorphic on, the others keep the default.
    all.push_back({{kStarCaustic}, &kStarCausticAreas, {
        {"editor maximum", [](FlareElement& e, RenderContext&) {
             e.position = 3.0f, e.brightness = 5.0f, e.scale = 5.0f, e.anamorphic = 1;
         }},
        {"editor minimum", [](FlareElement& e, RenderContext&) {
             e.position = -3.0f, e.brightness = 0.01f, e.scale = 0.1f;
         }},
        {"16-bit points", [](FlareElement& e, RenderContext&) { e.sides = 32767, e.brightness = 5.0f; }},
        {"no points", [](FlareElement& e, RenderContext&) { e.sides = -32768; }},
        {"huge scale and brightness", [](FlareElement& e, RenderContext&) { e.scale = kHuge, e.brightness = kHuge; }},
        {"negative", [](FlareElement& e, RenderContext&) {
             // A negative size can turn the bounds of a shape around, left beyond right. A
             // position of 1 keeps the element from adding an extreme of its own.
             e.scale = -kHuge, e.brightness = -1.0f, e.position = 1.0f;
         }},
        {"far along the axis", [](FlareElement& e, RenderContext&) { e.position = kHuge, e.scale = 1e6f; }},
        {"not a number", [](FlareElement& e, RenderContext&) { e.scale = e.position = e.brightness = kNaN; }},
    }});
    // The element or the flare centre far outside, sizes and counts at the
    // editor's limits and at what a 16-bit or float field can hold.
    all.push_back({{kStarFilter, kSparkle}, &kStarAreas, {
        {"defaults", [](FlareElement&, RenderContext&) {}},
        {"editor maximum", [](FlareElement& e, RenderContext& c) {
             // The phase stays at the 1.0 set by kStarAreas, here and in the other entries of this
             // list, since none of them changes it.
             e.scale = 5.0f, c.settings.scale = 5.0f, c.settings.brightness = 5.0f;
             e.brightness = 5.0f, e.count = 100, e.sides = 16;
         }},
        {"farthest position", [](FlareElement& e, RenderContext&) { e.position = 3.0f; }},
        {"nearest position, largest", [](FlareElement& e, RenderContext&) { e.position = -3.0f, e.scale = 5.0f; }},
        {"flare centre far outside", [](FlareElement&, RenderContext& c) {
             c.settings.centerX = -1e9f, c.settings.centerY = 1e9f;
         }},
        {"far centre, largest position", [](FlareElement& e, RenderContext& c) {
             c.settings.centerX = 3e4f, c.settings.centerY = -3e4f, e.position = kHuge;
         }},
        {"largest scale and brightness", [](FlareElement& e, RenderContext&) { e.scale = kHuge, e.brightness = kHuge; }},
        {"not a number", [](FlareElement& e, RenderContext&) { e.scale = kNaN, e.angle = kNaN, e.softness = kNaN; }},
        {"largest angle, most negative thickness", [](FlareElement& e, RenderContext&) {
             // The huge angle has to be brought into one turn before it is of use, and a negative
             // thickness can turn the two edges of a ray around.
             e.angle = kHuge, e.softness = -kHuge, e.option = 1;
         }},
        {"infinite", [](FlareElement& e, RenderContext&) { e.angle = -kInf, e.position = kInf, e.anamorphic = 1; }},
        {"16-bit extremes", [](FlareElement& e, RenderContext&) {
             // The seeds sit at opposite ends of the range, so their difference, 65535, no longer
             // fits in 16 bits.
             e.count = -32768, e.sides = -32768, e.seed1 = -32768, e.seed2 = 32767;
         }},
        // Counts at the 16-bit limit draw hundreds of thousands of rays
        // (Sparkle 3.3 million pairs): real work, so only on the smallest
        // areas, 4 planes.
        {"largest 16-bit count", [](FlareElement& e, RenderContext&) { e.count = 32767, e.sides = 3; }, 1200, true},
        {"largest 16-bit width", [](FlareElement& e, RenderContext&) {
             // The count is small and the sides are at their limit, the other way round from the
             // entry above. The trailing 1200 and true leave two draws for each type: 1 x 1 and 40
             // x 30, both in 4 planes.
             e.count = 3, e.sides = 32767, e.option = 1;
         }, 1200, true},
    }});
    // The arguments of stripeValues are brightness, scale, angle, softness and position. In the
    // entries for the widest band the fourth one, softness, is huge while the others stay
    // ordinary, once turned by 17 degrees and once level.
    all.push_back({{kStripe}, &kStripeAreas, {
        {"defaults", stripeValues(1.0f, 0.75f, 0.0f, 20.0f, 1.0f)},
        {"editor's largest", stripeValues(5.0f, 5.0f, 90.0f, 50.0f, 3.0f)},
        {"editor's smallest", stripeValues(0.01f, 0.1f, -90.0f, 0.1f, -3.0f)},
        {"bright, turned", stripeValues(5.0f, 5.0f, 45.0f, 50.0f, 1.0f)},
        {"largest floats", stripeValues(kHuge, kHuge, kHuge, kHuge, kHuge)},
        {"most negative floats", stripeValues(-kHuge, -kHuge, -kHuge, -kHuge, -kHuge)},
        {"the widest band a file can ask for", stripeValues(1.0f, 1.0f, 17.0f, kHuge, 1.0f)},
        {"the widest band, level", stripeValues(1.0f, 1.0f, 0.0f, kHuge, 1.0f)},
        {"huge length", stripeValues(1.0f, 1e6f, 10.0f, 50.0f, 1.0f)},
        {"infinite", stripeValues(kInf, kInf, kInf, kInf, kInf)},
        {"not a number", stripeValues(kNaN, kNaN, kNaN, kNaN, kNaN)},
        {"far position", stripeValues(1.0f, 1.0f, 0.0f, 20.0f, 3e4f)},
    }});
    return all;
}

// Draws one extreme on all the areas and plane counts it allows and stops at the first damage.
// Returning an AssertionResult lets the caller's EXPECT_TRUE print which type, extreme, area and
// plane count it was.
testing::AssertionResult staysInsideItsTile(int16_t type, const Areas& areas, const Extreme& x) {
    for (const Area& a : areas.areas) {
        // The two int16_t sizes are promoted to int before the multiplication, so 30000 x 2 gives
        // 60000 and does not wrap. A limit of 0 skips the test altogether.
        if (x.largestArea && a.width * a.height > x.largestArea) continue;
        for (int16_t planes : areas.planes) {
            if (x.fourPlanesOnly && planes != 4) continue;
            // A new area for each draw, so neither settings changed by one extreme nor damage done
            // by it carry over to the next.
            RenderArea area(a.width, a.height, planes, areas.background);
            RenderContext& c = area.context();
            // From here the order matters: centre, preparation, element defaults, change, draw.
            // Each step may overwrite what the earlier ones set, and the extreme has the last
            // word.
            c.settings.centerX = areas.centerAsFraction ? a.width * a.centerX : a.centerX;
            c.settings.centerY = areas.centerAsFraction ? a.height * a.centerY : a.centerY;
            areas.prepare(c);
            FlareElement e = defaultElement(type);
            x.change(e, c);
            renderElement(e, c);
            // Only stray writes show up in this check. The picture itself is not compared, and a
            // read outside a table leaves no trace here, so that takes a sanitizer build.
            if (!area.guardsIntact()) {
                return testing::AssertionFailure() << typeName(type) << ", " << x.name << ", " << a.width << " x "
                                                   << a.height << ", centre " << a.centerX << ", " << a.centerY
                                                   << ", " << planes << " planes: wrote outside the tile";
            }
        }
    }
    return testing::AssertionSuccess();
}

}  // namespace

// The renderer table and the type table are compared in both directions, so adding a type to one
// and forgetting the other fails here by name, before any image is compared.
TEST(EveryType, HasOneRendererAndOnlyTheModelsTypesHaveOne) {
    std::set<int16_t> rendered;
    for (const ElementRenderer& r : kElementRenderers) {
        // insert reports false in `second` when the code is already in the set, which is how a
        // duplicate row is found.
        EXPECT_TRUE(rendered.insert(r.code).second) << "two renderers for code " << r.code;
        EXPECT_NE(findElementType(r.code), nullptr) << "a renderer for code " << r.code << ", which has no type";
        EXPECT_NE(r.draw, nullptr);
    }
    for (const ElementTypeInfo& info : kElementTypes) {
        const ElementRenderer* r = findElementRenderer(info.code);
        // An ASSERT, because the next line dereferences the pointer.
        ASSERT_NE(r, nullptr) << info.listText << " has no renderer";
        EXPECT_EQ(r->code, info.code);
    }
    // Codes without a type must give null and not a neighbouring row. If a new type takes 7, 8 or
    // 21, that code has to leave this list.
    for (int16_t code : {int16_t(7), int16_t(8), int16_t(21), int16_t(-1), kMost}) {
        EXPECT_EQ(findElementRenderer(code), nullptr) << code;
    }
}

TEST(EveryType, MatchesItsReferenceImage) {
    for (const ElementTypeInfo& info : kElementTypes) {
        // Set again for each type, so a special centre does not leak into the type after it.
        float x = 0.3f, y = 0.35f;
        for (const GoldenCenter& center : kGoldenCenters) {
            // The search does not stop at a match: with two rows for one type the later one would
            // count.
            if (center.type == info.code) x = center.x, y = center.y;
        }
        // The reference image is found by the list text, so renaming a type in the table also
        // calls for renaming its file. All images are 160 x 120, which the fractions in
        // kGoldenCenters were chosen for.
        EXPECT_GOLDEN(goldenName(info.listText), renderElementImage(info.code, 160, 120, x, y));
    }
}

TEST(EveryType, SameWholeAndTiled) {
    for (const ElementTypeInfo& info : kElementTypes) {
        // The defaults run for each type with anamorphic off and on. A failed expectation does not
        // end the loop, so one run reports all the types and variants that differ.
        for (bool anamorphic : {false, true}) expectSameWholeAndTiled(everyTypeTiled(info.code, anamorphic));
    }
    for (const TiledCase& k : kTiledVariants) expectSameWholeAndTiled(k);
}

// The sweep takes seconds a type: one test per type, so they run side by side.
class EveryTypeAtTheFieldExtremes : public testing::TestWithParam<ElementTypeInfo> {};

TEST_P(EveryTypeAtTheFieldExtremes, StaysInsideItsTile) {
    // This is the general sweep from field_extremes.h, which takes only the type's code. The
    // function of the same name above is another one, for the extremes listed in this document's
    // tables.
    EXPECT_TRUE(field_extremes::staysInsideItsTile(GetParam().code));
}

// One instance is made for each row of kElementTypes, so a new type joins the sweep without a
// change here.
INSTANTIATE_TEST_SUITE_P(EveryType, EveryTypeAtTheFieldExtremes, testing::ValuesIn(kElementTypes),
                         [](const testing::TestParamInfo<ElementTypeInfo>& info) {
                             // Without this function the instances would be numbered. With it a
                             // type can be picked by name in a test filter, "Chroma Fan" as
                             // chromafan.
                             return goldenName(info.param.listText);
                         });

TEST(EveryType, StaysInsideItsTileInItsOwnExtremes) {
    for (const ExtremeVariants& variants : extremeVariants()) {
        for (int16_t type : variants.types) {
            // Each extreme is a separate expectation: one that fails stops at its first damaged
            // area, and the remaining extremes and types are still drawn.
            for (const Extreme& x : variants.extremes) EXPECT_TRUE(staysInsideItsTile(type, *variants.areas, x));
        }
    }
}
