// The flare settings' rules that the dialog, the command and the render
// set-up share.
#include <gtest/gtest.h>

#include <cstring>

#include "plugin/model/filter_parameters.h"
#include "plugin/model/flare_settings.h"

TEST(FlareSettings, OnlyBlackIsStoredAsWhite) {
    struct Case {
        uint16_t r, g, b, storedR, storedG, storedB;
    };
    const Case cases[] = {{0, 0, 0, 65535, 65535, 65535}, {0, 0, 1, 0, 0, 1}, {255, 0, 0, 255, 0, 0}};
    for (const Case& k : cases) {
        FilterParameters p = {};
        setDefaultParameters(p);
        p.flareRed = k.r, p.flareGreen = k.g, p.flareBlue = k.b;
        FilterParameters before;
        std::memcpy(&before, &p, sizeof p);
        storeBlackAsWhite(p);
        EXPECT_EQ(p.flareRed, k.storedR);
        EXPECT_EQ(p.flareGreen, k.storedG);
        EXPECT_EQ(p.flareBlue, k.storedB);
        before.flareRed = k.storedR, before.flareGreen = k.storedG, before.flareBlue = k.storedB;
        EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0) << "only the colour may change";
        const FlareTints tints = flareTints(k.r, k.g, k.b);
        EXPECT_EQ(tints.red, k.storedR ? 1.0f : 0.0f);
    }
}

// The block's percent is read in single precision, the dialog's slider in
// double: both are pinned by what they render, so they must stay two rules.
TEST(FlareSettings, BlockAndSliderReadAPercentEachTheirOwnWay) {
    const float percent = 0.100000024f;
    EXPECT_EQ(brightnessFactor(percent), percent * 0.01f);
    EXPECT_EQ(sliderBrightnessFactor(percent), static_cast<float>(static_cast<double>(percent) * 0.01));
    EXPECT_NE(brightnessFactor(percent), sliderBrightnessFactor(percent));
    EXPECT_EQ(brightnessPercent(sliderBrightnessFactor(37.5f)), 37.5f);
}
