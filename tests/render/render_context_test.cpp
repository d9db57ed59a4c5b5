// The screen table, the context set-up and the lens loop.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "plugin/model/element_defaults.h"
#include "plugin/model/filter_parameters.h"
#include "plugin/render/render_context.h"

// Checks the 256 by 256 screen-mix table, the context that initRenderContext sizes for a picture,
// and the lens settings that applyFlareSettings derives from the filter parameters. The context
// tests share one order of calls: init first, then apply where it is under test, then
// releaseRenderContext, which clears the scratch pointer again. Mind that initRenderContext takes
// the height before the width.
TEST(ScreenTable, ScreenMixValues) {
    std::vector<uint8_t> table(kScreenTableSize);
    buildScreenTable(table.data());
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[255 * 256], 255);
    EXPECT_EQ(table[255], 255);
    // Two middle levels pin the rounding: 255 - 127 * 127 / 255 is 191.75, which has to come out
    // as 192 and not be cut to 191.
    EXPECT_EQ(table[128 * 256 + 128], 192);
    EXPECT_EQ(table[65535], 255);
    for (int d = 0; d < 256; ++d) {
        EXPECT_EQ(table[d * 256], d) << "no light changes nothing";
        for (int v = 0; v < 256; ++v) {
            ASSERT_GE(table[d * 256 + v], d) << "light never darkens";
            ASSERT_EQ(table[d * 256 + v], table[v * 256 + d]) << "symmetric";
        }
    }
}

TEST(RenderContext, InitSizesTheScratchArraysByWidthOnly) {
    RenderContext c = {};
    // A leftover scale, to show that init overwrites it: the check below wants 1.
    c.settings.scale = 3.0f;
    ASSERT_TRUE(initRenderContext(c, 400, 1000, nullptr));
    // Each array takes 60 bytes per column, 60 * 1000 = 60000, and the height of 400 plays no
    // part. scratchLength stops 10 short of that, which leaves a spare tail.
    EXPECT_EQ(c.scratch.profileG - c.scratch.profileR, 60000);
    EXPECT_EQ(c.scratch.profileB - c.scratch.profileG, 60000);
    EXPECT_EQ(c.scratch.profileTemp - c.scratch.profileB, 60000);
    EXPECT_EQ(c.scratch.scratchLength, 59990);
    EXPECT_EQ(c.settings.width, 1000);
    EXPECT_EQ(c.settings.height, 400);
    EXPECT_EQ(c.target.tileRight, 1000);
    EXPECT_EQ(c.target.tileBottom, 400);
    EXPECT_EQ(c.target.tileLeft, 0);
    EXPECT_EQ(c.target.tileTop, 0);
    EXPECT_EQ(c.settings.scale, 1.0f);
    EXPECT_EQ(c.target.planes, 4);
    EXPECT_EQ(c.settings.centerX, 100.0f);
    EXPECT_EQ(c.settings.phase, 0.0f);
    c.scratch.profileTemp[59999] = 1;  // the last byte belongs to the allocation
    releaseRenderContext(c);
    EXPECT_EQ(c.scratch.profileR, nullptr);
}

struct FlareSettingsCase {
    uint16_t r, g, b;
    float tintR, tintG, tintB;
};

// A tint is its channel divided by the largest of the three: 100, 200, 50 gives 0.5, 1, 0.25,
// while a red of 255 or 65535 alone gives the same full tint.
TEST(RenderContext, ApplyFlareSettingsTakesHueFromColorAndStrengthFromBrightness) {
    const FlareSettingsCase cases[] = {
        {0, 0, 0, 1, 1, 1},  // black is treated as white (the driver stores it so)
        {255, 0, 0, 1, 0, 0},
        {65535, 0, 0, 1, 0, 0},
        {100, 200, 50, 0.5f, 1, 0.25f},
        {65535, 65535, 65535, 1, 1, 1},
    };
    for (const FlareSettingsCase& k : cases) {
        RenderContext c = {};
        ASSERT_TRUE(initRenderContext(c, 300, 400, nullptr));
        FilterParameters p = {};
        setDefaultParameters(p);
        p.flareRed = k.r;
        p.flareGreen = k.g;
        p.flareBlue = k.b;
        p.brightness = 100.0f;
        p.centerFracX = 0.5f;
        p.centerFracY = 0.25f;
        p.scale = 2.5f;
        FilterParameters before;
        // memcpy rather than assignment, which may leave padding bytes different; the memcmp below
        // compares those too.
        std::memcpy(&before, &p, sizeof p);
        applyFlareSettings(c, p);
        SCOPED_TRACE(testing::Message() << k.r << "," << k.g << "," << k.b);
        EXPECT_EQ(c.settings.tintR, k.tintR);
        EXPECT_EQ(c.settings.tintG, k.tintG);
        EXPECT_EQ(c.settings.tintB, k.tintB);
        EXPECT_EQ(c.settings.brightness, 1.0f);
        EXPECT_EQ(c.settings.colorR, c.settings.tintR);  // brightness 100 % leaves the tints
        EXPECT_EQ(c.settings.colorG, c.settings.tintG);
        EXPECT_EQ(c.settings.colorB, c.settings.tintB);
        EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0) << "the block is only read";
        // The fractions become pixels of a picture 400 wide and 300 high: 0.5 * 400 = 200 and 0.25
        // * 300 = 75.
        EXPECT_EQ(c.settings.centerX, 200.0f);
        EXPECT_EQ(c.settings.centerY, 75.0f);
        EXPECT_EQ(c.settings.scale, 2.5f);
        releaseRenderContext(c);
    }
}

TEST(RenderContext, HalfBrightnessScalesTheColors) {
    RenderContext c = {};
    ASSERT_TRUE(initRenderContext(c, 10, 10, nullptr));
    FilterParameters p = {};
    setDefaultParameters(p);
    p.brightness = 50.0f;
    p.flareRed = 255;
    p.flareGreen = 51;
    p.flareBlue = 0;
    applyFlareSettings(c, p);
    EXPECT_EQ(c.settings.brightness, 50.0f * 0.01f);
    EXPECT_EQ(c.settings.colorR, c.settings.brightness);
    // 51 / 255 is a green tint of 0.2, which half brightness takes to about 0.1. EXPECT_EQ has no
    // tolerance, so the expected value starts from the stored float brightness.
    EXPECT_EQ(c.settings.colorG, static_cast<float>(static_cast<double>(c.settings.brightness) * 0.2f));
    EXPECT_EQ(c.settings.colorB, 0.0f);
    releaseRenderContext(c);
}
