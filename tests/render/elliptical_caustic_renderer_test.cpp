#include "plugin/render/elliptical_caustic_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "plugin/model/element_defaults.h"
#include "plugin/render/numeric.h"
#include "plugin/render/profiles.h"
#include "plugin/render/renderers.h"
#include "plugin/render/stamps.h"
#include "tests/support/render_area.h"

namespace {

using test_support::RenderArea;

FlareElement caustic() {
    FlareElement e;
    std::memset(&e, 0, sizeof e);
    setDefaultElement(kEllipticalCaustic, e);
    e.brightness = 3.0f;
    return e;
}

// Entry k of every profile array holds k + 1 (up to 255): through a shade
// of 255 a pixel on black then shows the entry it read, as (k + 1) * 255
// shifted right by 8 is k (for k below 254).
void markEntries(RenderContext& context) {
    for (int k = 0; k < context.scratch.scratchLength + 10; ++k) {
        const uint8_t level = static_cast<uint8_t>(std::min(k + 1, 255));
        context.scratch.profileR[k] = context.scratch.profileG[k] = context.scratch.profileB[k] = level;
    }
}

void fillProfile(RenderContext& context, uint8_t level) {
    for (uint8_t* array : {context.scratch.profileR, context.scratch.profileG, context.scratch.profileB}) {
        std::memset(array, level, static_cast<size_t>(context.scratch.scratchLength + 10));
    }
}

// Channel 0 of every pixel, row by row.
std::vector<int> firstChannel(RenderArea& area) {
    const std::vector<uint8_t>& rgb = area.rgb();
    std::vector<int> values;
    for (size_t i = 0; i < rgb.size(); i += 3) values.push_back(rgb[i]);
    return values;
}

void copyProfile(const RenderContext& from, RenderContext& to) {
    const size_t length = static_cast<size_t>(std::min(from.scratch.scratchLength, to.scratch.scratchLength));
    std::memcpy(to.scratch.profileR, from.scratch.profileR, length);
    std::memcpy(to.scratch.profileG, from.scratch.profileG, length);
    std::memcpy(to.scratch.profileB, from.scratch.profileB, length);
}

}  // namespace

// Without warp the stamp is a circle read by normalised radius: a pixel at
// offset (c, r) from an integer centre reads entry fastDistance(255 c / R,
// 255 r / R), so entry 255 lies on the radius; anamorphic halves the
// horizontal offsets. R = 32 keeps every offset exact.
TEST(CausticStamp, WithoutWarpReadsTheProfileByNormalisedRadius) {
    for (uint8_t anamorphic : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(int(anamorphic));
        RenderArea area(200, 110, 4);
        markEntries(area.context());
        stampCaustic(area.context(), 100.0f, 50.0f, 32.0f, 0, 0, 0, 0, 0, anamorphic);
        const std::vector<int> light = firstChannel(area);
        const int reach = anamorphic ? 96 : 48;  // 1.5 R, doubled across
        for (int r = 0; r < 110; ++r) {
            for (int c = 0; c < 200; ++c) {
                const int dc = c - 100, dr = r - 50;
                int expected = 0;
                if (dc >= -reach && dc < reach && dr >= -48 && dr < 48) {
                    const int u = anamorphic ? 255 * dc / 64 : 255 * dc / 32;
                    expected = std::min({fastDistance(u, 255 * dr / 32), 512, 254});
                }
                ASSERT_EQ(light[r * 200 + c], expected) << c << ", " << r;
            }
        }
        EXPECT_EQ(area.at(100 + (anamorphic ? 64 : 32), 50, 1), 254);  // entry 255: the rim
        EXPECT_EQ(area.at(100, 50 + 32, 2), 254);
        EXPECT_TRUE(area.guardsIntact());
    }
}

// The shade level 255 (1 - d) + 255 d sin^2(2 phi) leaves [0, 255] for a
// depth d outside [0, 1]; below it gives no light, above it is held at 255
// (more would push the blend past its table).
TEST(CausticStamp, ShadeStaysBetweenNoLightAndTheProfile) {
    struct Case {
        float depth;
        bool darkCenterLine;
    };
    for (const Case& c : {Case{2.0f, true}, Case{-1.0f, false}, Case{-1e30f, false}}) {
        SCOPED_TRACE(c.depth);
        RenderArea area(120, 120, 3);
        fillProfile(area.context(), 200);
        stampCaustic(area.context(), 60.0f, 60.0f, 30.0f, 0, 0, 0, c.depth, 0, 0);
        const std::vector<int> light = firstChannel(area);
        const int brightest = *std::max_element(light.begin(), light.end());
        EXPECT_LE(brightest, 199);  // 200 * 255 >> 8
        EXPECT_GE(brightest, 198);
        // The column through the centre has p = 0, where sin(2 phi) is 0.
        EXPECT_EQ(area.at(60, 40, 0) == 0, c.darkCenterLine);
        EXPECT_TRUE(area.guardsIntact());
    }
}

// However hard the warp bends, every table index stays inside its table
// (the sanitizer build checks the reads) and nothing leaves the tile.
TEST(CausticStamp, ExtremeWarpsStayInsideTablesAndTile) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float amount : {1e6f, -1e6f, 40.0f, inf, nan}) {
        for (uint8_t anamorphic : {uint8_t(0), uint8_t(1)}) {
            RenderArea area(90, 70, 4);
            area.setTile(10, 5, 70, 60);
            markEntries(area.context());
            stampCaustic(area.context(), 45.0f, 30.0f, 25.0f, amount, amount, amount, amount * 0.01f, amount,
                         anamorphic);
            EXPECT_TRUE(area.guardsIntact()) << amount << ", " << int(anamorphic);
        }
    }
}

// At the image centre the first stage adds no light: what the element
// draws is exactly its second-stage profile (left in the arrays) laid by
// the plain elliptical stamp with squash 1. Off the centre it is not.
TEST(EllipticalCaustic, AtTheImageCenterOnlyTheSecondStageShows) {
    for (uint8_t anamorphic : {uint8_t(0), uint8_t(1)}) {
        for (float position : {0.0f, -0.8f}) {
            SCOPED_TRACE(testing::Message() << "anamorphic " << int(anamorphic) << ", position " << position);
            FlareElement e = caustic();
            e.anamorphic = anamorphic;
            e.position = position;
            RenderArea rendered(160, 120, 3);
            rendered.context().settings.centerX = 20.0f;
            rendered.context().settings.centerY = 15.0f;
            renderEllipticalCaustic(e, rendered.context());

            RenderArea secondStage(160, 120, 3);
            copyProfile(rendered.context(), secondStage.context());
            const float x = 80.0f + (20.0f - 80.0f) * position, y = 60.0f + (15.0f - 60.0f) * position;
            stampEllipse(secondStage.context(), x, y, 160 * 0.125f, 1.0f, 90.0f, anamorphic);
            EXPECT_EQ(rendered.rgb() == secondStage.rgb(), position == 0.0f);
        }
    }
}

// Past a size of 3 the second stage keeps growing, but its ring width and
// its final blur stay at their size-3 values.
TEST(EllipticalCaustic, RingAndBlurStopGrowingPastSizeThree) {
    FlareElement e = caustic();
    e.scale = 2.0f;
    RenderArea rendered(300, 200, 3);
    rendered.context().settings.centerX = 150.0f;  // at the centre: h = 0.5
    rendered.context().settings.centerY = 100.0f;
    rendered.context().settings.scale = 2.0f;  // size 4
    renderEllipticalCaustic(e, rendered.context());

    auto secondStage = [&](RenderContext& c, double ringSize) {
        const float k = 300 * 0.125f * 4.0f;
        const double red = 0.5 * (255 * 3.0 / 255), green = red, blue = red;
        causticProfile(c, k, int16_t(red * 20), int16_t(green * 20), int16_t(blue * 32));
        softDiscProfile(c, k, int16_t(red * 30), int16_t(green * 30), int16_t(blue * 43), kProfileScreen,
                        int16_t(k * 0.05f));
        ringProfile(c, k, int16_t(red * 20), int16_t(green * 16), int16_t(blue * 50), kProfileScreen,
                    int16_t(300 / 30 * ringSize));
        blurProfile(c, int16_t(300 / 130 * ringSize), static_cast<float>(k * 1.2));
    };
    for (double ringSize : {3.0, 4.0}) {
        RenderArea expected(300, 200, 3);
        secondStage(expected.context(), ringSize);
        const size_t length = static_cast<size_t>(expected.context().scratch.scratchLength);
        const bool same =
            std::memcmp(expected.context().scratch.profileR, rendered.context().scratch.profileR, length) == 0 &&
            std::memcmp(expected.context().scratch.profileB, rendered.context().scratch.profileB, length) == 0;
        EXPECT_EQ(same, ringSize == 3.0) << ringSize;
    }
}

