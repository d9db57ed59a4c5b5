// Chroma Fan and Chroma Hoop: colour separation, taper, the cases that draw
// nothing, tiles, extreme values and reference images.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "plugin/model/element_defaults.h"
#include "plugin/render/renderers.h"
#include "tests/support/element_fixtures.h"
#include "tests/support/golden.h"
#include "tests/support/render_area.h"

namespace {

using test_support::RenderArea;
using test_support::sameWholeAndTiled;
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

TEST(ChromaRenderers, ReferenceImages) {
    EXPECT_GOLDEN("chromafan", renderElementImage(kChromaFan, 160, 120));
    // The hoop's strength grows with the flare centre's distance from the
    // image centre, so the centre sits near a corner.
    EXPECT_GOLDEN("chromahoop", renderElementImage(kChromaHoop, 160, 120, 0.1f, 0.15f));
}

TEST(ChromaRenderers, SameWholeAndTiled) {
    for (const ChromaType& t : kChromaTypes) {
        for (uint8_t anamorphic : {0, 1}) {
            FlareElement e = defaultElement(t.type);
            e.anamorphic = anamorphic;
            for (int16_t planes : {int16_t(3), int16_t(4)}) {
                EXPECT_TRUE(sameWholeAndTiled(203, 151, planes, 37, 29, [&](RenderContext& c) {
                    c.centerX = 40.0f;
                    c.centerY = 30.0f;
                    t.render(e, c);
                })) << t.name << ", anamorphic " << int(anamorphic) << ", " << planes << " planes";
            }
        }
    }
}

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

TEST(ChromaHoopRenderer, FlareAtTheImageCentreDrawsNothing) {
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

TEST(ChromaRenderers, ExtremeValuesStayInsideTheTile) {
    constexpr float kHuge = std::numeric_limits<float>::max();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr int16_t kMost = std::numeric_limits<int16_t>::max();
    constexpr int16_t kLeast = std::numeric_limits<int16_t>::min();
    struct Extreme {
        const char* name;
        std::function<void(FlareElement&, RenderContext&)> apply;
        bool onLargeArea = true;
    };
    const Extreme extremes[] = {
        {"largest editor values", [](FlareElement& e, RenderContext& c) {
             e.position = 3.0f, e.brightness = 5.0f, e.scale = 5.0f, e.softness = 50.0f, e.angle = 90.0f;
             e.count = 100, e.sides = 16, e.seed1 = e.seed2 = e.seed3 = 2000;
             c.brightness = c.colorR = c.colorG = c.colorB = 5.0f, c.scale = 5.0f;
         }},
        {"smallest editor values", [](FlareElement& e, RenderContext& c) {
             e.position = -3.0f, e.brightness = 0.01f, e.scale = 0.1f, e.softness = 0.1f, e.angle = -90.0f;
             e.count = 1, e.sides = 3, e.seed1 = e.seed2 = e.seed3 = 0;
             c.brightness = c.colorR = c.colorG = c.colorB = 0.001f, c.scale = 0.1f;
         }},
        {"flare centre far outside", [](FlareElement& e, RenderContext& c) {
             e.position = 2.5f, c.centerX = -1e6f, c.centerY = 3e5f, e.anamorphic = 1;
         }},
        {"largest floats", [](FlareElement& e, RenderContext& c) {
             e.position = e.brightness = e.scale = e.softness = e.angle = kHuge;
             c.centerX = c.centerY = c.scale = c.brightness = c.colorR = kHuge;
         }},
        {"most negative floats", [](FlareElement& e, RenderContext& c) {
             e.position = e.brightness = e.scale = e.softness = e.angle = -kHuge;
             c.centerX = c.centerY = c.scale = -kHuge;
         }},
        {"infinities and NaN", [](FlareElement& e, RenderContext& c) {
             e.position = kInfinity, e.scale = kNaN, e.angle = -kInfinity, e.softness = kInfinity, c.centerY = kNaN;
         }},
        {"16-bit extremes of the seeds and sides", [](FlareElement& e, RenderContext&) {
             e.seed1 = kMost, e.seed2 = kLeast, e.seed3 = kMost, e.sides = kLeast;
         }},
        {"16-bit extremes the other way", [](FlareElement& e, RenderContext&) {
             e.seed1 = kLeast, e.seed2 = kMost, e.seed3 = kLeast, e.sides = kMost, e.count = 1;
         }, false},
        // The work grows with the count: the largest one runs on the
        // single pixel only.
        {"largest 16-bit count", [](FlareElement& e, RenderContext&) { e.count = kMost; }, false},
    };
    const struct {
        int16_t width, height;
        float centerX, centerY;
    } areas[] = {{1, 1, 0.5f, 0.5f}, {1, 5000, 0.0f, 4000.0f}, {5000, 1, 4000.0f, 0.0f}};
    for (const ChromaType& t : kChromaTypes) {
        for (const Extreme& x : extremes) {
            for (const auto& a : areas) {
                if (a.width * a.height > 1 && !x.onLargeArea) continue;
                RenderArea area(a.width, a.height, 4);
                RenderContext& c = area.context();
                c.centerX = a.centerX;
                c.centerY = a.centerY;
                FlareElement e = defaultElement(t.type);
                x.apply(e, c);
                t.render(e, c);
                EXPECT_TRUE(area.guardsIntact()) << t.name << ", " << x.name << ", " << a.width << " x " << a.height;
            }
        }
    }
}
