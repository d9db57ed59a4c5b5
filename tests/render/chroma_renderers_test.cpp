// Chroma Fan and Chroma Hoop: colour separation, taper and the cases that
// draw nothing. Tiles, extremes and reference images: every_type_test.cpp.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "plugin/model/element_defaults.h"
#include "plugin/render/renderers.h"
#include "tests/support/element_fixtures.h"
#include "tests/support/render_area.h"

namespace {

using test_support::RenderArea;
using test_support::Renderer;
using test_support::defaultElement;
using test_support::anyLight;
using test_support::renderOnBlack;

struct ChromaType {
    const char* name;
    int16_t type;
    Renderer render;
};

const ChromaType kChromaTypes[] = {
    {"Chroma Fan", kChromaFan, renderChromaFan},
    {"Chroma Hoop", kChromaHoop, renderChromaHoop},
};

// True when every pixel has equal red, green and blue.
bool channelsStacked(const std::vector<uint8_t>& rgb) {
    for (size_t i = 0; i < rgb.size(); i += 3) {
        if (rgb[i] != rgb[i + 1] || rgb[i + 1] != rgb[i + 2]) return false;
    }
    return true;
}

}  // namespace

TEST(ChromaRenderers, CountBelowOneDrawsNothing) {
    for (const ChromaType& t : kChromaTypes) {
        for (int16_t count : {int16_t(0), int16_t(-1), std::numeric_limits<int16_t>::min()}) {
            FlareElement e = defaultElement(t.type);
            e.count = count;
            EXPECT_FALSE(anyLight(renderOnBlack(t.render, e, 160, 120, 30.0f, 20.0f))) << t.name << ", count " << count;
        }
    }
}

TEST(ChromaRenderers, SeparationStacksTheChannelsWhenSwitchedOff) {
    // A white element: without separation every pixel is grey; with it the
    // red and blue copies part.
    const struct {
        const char* name;
        Renderer render;
        FlareElement element;
        float stacked;    // value of the separation field that stacks
        float separated;  // one that separates
        float FlareElement::*field;
    } cases[] = {
        {"Chroma Fan softness", renderChromaFan, defaultElement(kChromaFan), 0.0f, 25.0f, &FlareElement::softness},
        {"Chroma Hoop angle", renderChromaHoop, defaultElement(kChromaHoop), -90.0f, 40.0f, &FlareElement::angle},
    };
    for (const auto& c : cases) {
        FlareElement e = c.element;
        e.*c.field = c.stacked;
        const auto stacked = renderOnBlack(c.render, e, 160, 120, 30.0f, 20.0f);
        EXPECT_TRUE(anyLight(stacked)) << c.name;
        EXPECT_TRUE(channelsStacked(stacked)) << c.name;
        e.*c.field = c.separated;
        EXPECT_FALSE(channelsStacked(renderOnBlack(c.render, e, 160, 120, 30.0f, 20.0f))) << c.name;
    }
}

TEST(ChromaFanRenderer, TaperDimsTheOuterRaysAndKeepsTheMiddle) {
    // Rays over half a turn without jitter: the middle ray points down (and
    // up), the outermost ones right (and left).
    FlareElement e = defaultElement(kChromaFan);
    e.seed1 = 2000;
    e.seed3 = -50;
    const auto lightAlong = [](const std::vector<uint8_t>& rgb, bool row) {
        long sum = 0;
        for (int d = 25; d < 70; ++d) {
            for (int side : {-1, 1}) {
                const int c = row ? 100 + side * d : 100, r = row ? 80 : 80 + side * d;
                sum += rgb[(r * 200 + c) * 3 + 1];
            }
        }
        return sum;
    };
    e.option = 0;
    const auto plain = renderOnBlack(renderChromaFan, e, 200, 160, 100.5f, 80.5f);
    e.option = 1;
    const auto tapered = renderOnBlack(renderChromaFan, e, 200, 160, 100.5f, 80.5f);
    ASSERT_GT(lightAlong(plain, false), 200);
    EXPECT_GT(lightAlong(plain, true), lightAlong(plain, false) / 2);
    EXPECT_LT(lightAlong(tapered, true), lightAlong(tapered, false) / 10);
    EXPECT_NEAR(lightAlong(tapered, false), lightAlong(plain, false), lightAlong(plain, false) / 10);
}

TEST(ChromaHoopRenderer, FlareAtTheImageCenterDrawsNothing) {
    for (float position : {0.25f, 1.0f, -2.0f}) {
        FlareElement e = defaultElement(kChromaHoop);
        e.position = position;
        EXPECT_FALSE(anyLight(renderOnBlack(renderChromaHoop, e, 160, 120, 80.0f, 60.0f))) << position;
    }
}

TEST(ChromaHoopRenderer, TheTwoHalvesMirrorEachOther) {
    // Without jitter, with the flare axis along the middle row, the light
    // above the axis matches the light below it.
    FlareElement e = defaultElement(kChromaHoop);
    e.sides = 2;
    const auto rgb = renderOnBlack(renderChromaHoop, e, 160, 120, 10.0f, 60.0f);
    long above = 0, below = 0;
    for (int r = 0; r < 120; ++r) {
        for (int c = 0; c < 160 * 3; ++c) (r < 60 ? above : below) += rgb[r * 160 * 3 + c];
    }
    ASSERT_GT(above, 1000);
    EXPECT_NEAR(above, below, above / 10);
}

