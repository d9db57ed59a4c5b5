// Whole lenses at the edges of what users and files can set: every type on
// tiny and thin areas, far outside the image, at the Lens Editor's extremes
// and past them. No write may leave the tile (the sanitizer build also
// catches reads outside any array), and skipped elements draw nothing.
#include <gtest/gtest.h>

#include <ctime>
#include <cmath>
#include <cstring>
#include <limits>

#include "plugin/model/element_defaults.h"
#include "plugin/model/element_types.h"
#include "plugin/model/filter_parameters.h"
#include "tests/support/render_area.h"
#include "tests/support/stranger_lenses.h"

using test_support::RenderArea;

namespace {

Lens everyTypeLens() {
    Lens lens;
    std::memset(&lens, 0, sizeof lens);
    for (const ElementTypeInfo& t : kElementTypes) setDefaultElement(t.code, lens.elements[lens.count++]);
    return lens;
}

// One element per type with the given change applied.
Lens everyTypeWith(void (*change)(FlareElement&)) {
    Lens lens = everyTypeLens();
    for (int i = 0; i < lens.count; ++i) change(lens.elements[i]);
    return lens;
}

void editorMinimum(FlareElement& e) {
    e.position = -3.0f;
    e.brightness = 0.01f;
    e.scale = 0.1f;
    e.softness = 0.1f;
    e.angle = -90.0f;
    e.count = 1;
    e.sides = 3;
    e.seed1 = e.seed2 = e.seed3 = 0;
    e.anamorphic = 1;
    e.option = 1;
}

void editorMaximum(FlareElement& e) {
    e.position = 3.0f;
    e.brightness = 5.0f;
    e.scale = 5.0f;
    e.softness = 50.0f;
    e.angle = 90.0f;
    e.count = 100;
    e.sides = 16;
    e.seed1 = e.seed2 = e.seed3 = 2000;
    e.anamorphic = 1;
    e.option = 1;
}

// What a damaged or hand-made file may carry.
void fileZeros(FlareElement& e) {
    e.brightness = e.scale = e.softness = e.angle = e.position = 0.0f;
    e.count = e.sides = e.seed1 = e.seed2 = e.seed3 = 0;
}

void fileNegative(FlareElement& e) {
    e.scale = -2.0f;
    e.softness = -5.0f;
    e.count = -7;
    e.sides = -3;
    e.seed1 = e.seed2 = e.seed3 = -2000;
}

void fileLarge(FlareElement& e) {
    e.scale = 40.0f;
    e.position = 250.0f;
    e.count = 400;
    e.sides = 64;
    e.seed3 = 32767;
}

struct Area {
    int16_t width, height;
    float centerX, centerY;
    float globalScale;  // the flare dialog's scale, up to 5
};

}  // namespace

TEST(LensRobustness, SkippedElementsAndUnknownTypesDrawNothing) {
    Lens lens = everyTypeLens();
    for (int i = 0; i < lens.count; ++i) lens.elements[i].enabled = 0;
    for (int16_t code : {int16_t(7), int16_t(8), int16_t(21), int16_t(-1), int16_t(32767)}) {
        setDefaultElement(code, lens.elements[lens.count++]);
    }
    for (int16_t planes : {int16_t(3), int16_t(4)}) {
        RenderArea area(120, 90, planes);
        area.fillPattern();
        const std::vector<uint8_t> before = area.rgb();
        area.context().settings.centerX = 30;
        area.context().settings.centerY = 25;
        renderLens(lens, area.context());
        EXPECT_EQ(area.rgb(), before) << planes << " planes";
        EXPECT_TRUE(area.guardsIntact());
    }
}

TEST(LensRobustness, EveryTypeStaysInsideItsTileAtTheExtremes) {
    struct Variant {
        const char* name;
        Lens lens;
        bool longStrokes;  // kept to the near centres, where they stay quick
    };
    const Variant variants[] = {
        {"defaults", everyTypeLens(), false},
        {"editor minimum", everyTypeWith(editorMinimum), false},
        {"editor maximum", everyTypeWith(editorMaximum), true},
        {"zeros", everyTypeWith(fileZeros), false},
        {"negative", everyTypeWith(fileNegative), false},
        {"large", everyTypeWith(fileLarge), true},
    };
    // Strokes from a centre far outside cost their length inside the tile,
    // so the longest strokes stay with the near centres.
    const Area areas[] = {
        {1, 1, 0.5f, 0.5f, 5.0f},      {3, 2, -40.0f, 9.0f, 5.0f},      {1, 5000, 0.0f, 1200.0f, 5.0f},
        {5000, 1, 3000.0f, 0.0f, 5.0f}, {200, 150, 60.0f, 50.0f, 5.0f}, {200, 150, 100.0f, 75.0f, 1.0f},
        {200, 150, -1e5f, 3e4f, 1.0f},  {200, 150, 1e9f, -1e9f, 1.0f},
    };
    for (const Variant& v : variants) {
        for (const Area& a : areas) {
            const bool farCenter = a.centerX < -1000 || a.centerX > 1000 || a.centerY < -1000 || a.centerY > 1000;
            if (v.longStrokes && farCenter) continue;
            for (int16_t planes : {int16_t(3), int16_t(4)}) {
                for (int i = 0; i < v.lens.count; ++i) {
                    const FlareElement& element = v.lens.elements[i];
                    SCOPED_TRACE(testing::Message() << v.name << ", " << findElementType(element.type)->listText << ", "
                                                    << a.width << " x " << a.height << ", centre " << a.centerX << ","
                                                    << a.centerY << ", " << planes << " planes");
                    RenderArea area(a.width, a.height, planes);
                    area.context().settings.centerX = a.centerX;
                    area.context().settings.centerY = a.centerY;
                    area.context().settings.scale = a.globalScale;
                    area.context().settings.brightness = 5.0f;
                    renderElement(element, area.context());
                    ASSERT_TRUE(area.guardsIntact());
                }
            }
        }
    }
}

TEST(LensRobustness, WholeLensIsTheSameInOnePieceAndInTiles) {
    const Lens lens = everyTypeLens();
    for (int16_t planes : {int16_t(3), int16_t(4)}) {
        EXPECT_TRUE(test_support::sameWholeAndTiled(
            257, 190, planes, 64, 50,
            [&lens](RenderContext& c) {
                c.settings.centerX = 70.0f;
                c.settings.centerY = 60.0f;
                renderLens(lens, c);
            },
            false))
            << planes << " planes";
    }
}

// Global values no dialog can set (a damaged parameter block): negative,
// astronomic and non-finite brightness and scale, far and non-finite
// centres. Every type renders without a write outside its tile.
TEST(LensRobustness, EveryTypeSurvivesGlobalValuesOutsideTheDialogsRanges) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float brightnesses[] = {-1e30f, -3.0f, 1e30f, inf, -inf, nan};
    const float scales[] = {-50.05f, 1e30f, -1e30f, inf, nan, 0.0f};
    const float centers[][2] = {{-41.18f, 51.47f}, {1e30f, -1e30f}, {nan, 3.0f}, {inf, -inf}, {0.3f, 0.4f}};
    const Lens lens = everyTypeLens();
    for (const float brightness : brightnesses) {
        for (const float scale : scales) {
            for (const auto& center : centers) {
                for (int16_t planes : {int16_t(3), int16_t(4)}) {
                    FilterParameters block;
                    std::memset(&block, 0, sizeof block);
                    setDefaultParameters(block);
                    block.brightness = brightness;
                    block.scale = scale;
                    block.centerFracX = center[0];
                    block.centerFracY = center[1];
                    RenderArea area(79, 61, planes);
                    applyFlareSettings(area.context(), block);
                    area.setTile(11, 7, 60, 50);
                    for (int i = 0; i < lens.count; ++i) {
                        renderElement(lens.elements[i], area.context());
                        ASSERT_TRUE(area.guardsIntact())
                            << findElementType(lens.elements[i].type)->listText << ", brightness " << brightness
                            << ", scale " << scale << ", centre " << center[0] << "," << center[1] << ", " << planes
                            << " planes";
                    }
                }
            }
        }
    }
}

// Elements from a stranger's preset file or a damaged block that once kept
// a small image busy for minutes: their work is bounded now. The limit is
// far above what they take (the benchmark has the figures) and far below
// what they took. The time is this thread's processor time, so a machine
// busy with other work does not make the test fail.
TEST(LensRobustness, StrangersLensesOnSmallImagesFinishWithinSeconds) {
    const auto cpuSeconds = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    };
    for (const stranger_lenses::StrangerLens& s : stranger_lenses::all()) {
        FilterParameters block = s.block;
        RenderArea area(s.width, s.height, 3);
        applyFlareSettings(area.context(), block);
        const double start = cpuSeconds();
        renderLens(block.lens, area.context());
        const double seconds = cpuSeconds() - start;
        EXPECT_LT(seconds, 5.0) << s.name;
        EXPECT_TRUE(area.guardsIntact()) << s.name;
    }
}
