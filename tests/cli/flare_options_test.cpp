// The render command's flare options: what reaches the parameter block,
// and what is refused.
#include <gtest/gtest.h>

#include <cstring>

#include "cli/flare_options.h"
#include "plugin/model/element_defaults.h"

namespace {

// Checks the path of the flare options from text to parameter block: the parse functions turn
// option text into values, FlareOptions carries them, and applyFlareOptions writes them into a
// block that already holds the defaults. An option left unset must leave its part of the block
// alone. Refused text must come with an error that names the option. The block is zeroed before
// the defaults are set, so bytes the defaults do not cover have a known value too.
FilterParameters defaults() {
    FilterParameters p;
    std::memset(&p, 0, sizeof p);
    setDefaultParameters(p);
    return p;
}

}  // namespace

TEST(FlareOptions, ValuesReachTheBlockAsTheDialogStoresThem) {
    FlareOptions o;
    std::string error;
    CenterOption center;
    ASSERT_TRUE(parseCenterOption("300,200", center, error)) << error;
    o.center = center;
    o.brightness = 150.0;
    o.scale = 2.0;
    std::array<uint8_t, 3> color;
    ASSERT_TRUE(parseColorOption("#ff8000", color, error)) << error;
    o.color = color;
    FilterParameters p = defaults();
    applyFlareOptions(o, 1200, 800, p);
    // 300 of 1200 and 200 of 800 pixels are both 0.25, which a float holds exactly, so plain
    // equality works.
    EXPECT_EQ(p.centerFracX, 0.25f);
    EXPECT_EQ(p.centerFracY, 0.25f);
    // The expected value repeats the rounding steps: 150 times 0.01 is rounded as a float,
    // multiplied by 100 as a double, then narrowed. Comparing with a plain 150 could fail in the
    // last bits.
    EXPECT_EQ(p.brightness, static_cast<float>(static_cast<double>(150.0f * 0.01f) * 100.0));
    EXPECT_EQ(p.scale, 2.0f);
    EXPECT_EQ(p.flareRed, 255);
    EXPECT_EQ(p.flareGreen, 128);
    EXPECT_EQ(p.flareBlue, 0);
    EXPECT_EQ(p.lens.count, 3);  // no element option: the lens stays
}

TEST(FlareOptions, UnsetOptionsKeepTheBlock) {
    FilterParameters p = defaults();
    const FilterParameters before = p;
    applyFlareOptions(FlareOptions{}, 100, 100, p);
    // Comparing the raw bytes also covers the fields that no test here names.
    EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);
}

// One --center text and its outcome. When ok is false, either the parse or the bounds check may
// refuse, and the fractions are not read.
struct CenterCase {
    const char* text;
    bool ok;
    float fracX, fracY;  // in a 400 x 200 area
};

TEST(FlareOptions, CenterTakesPixelsOrPercentages) {
    // Both edges count as inside: 400 in a width of 400 gives 1.0, while 401 is refused. Each half
    // may be pixels or a percentage on its own, so "50%,100" gives 0.5 and 100 / 200 = 0.5.
    const CenterCase cases[] = {
        {"100,50", true, 0.25f, 0.25f},   {"25%,40%", true, 0.25f, 0.4f}, {" 0 , 200 ", true, 0.0f, 1.0f},
        {"400,0", true, 1.0f, 0.0f},      {"50%,100", true, 0.5f, 0.5f},  {"401,10", false, 0, 0},
        {"-1,10", false, 0, 0},           {"10", false, 0, 0},            {"a,b", false, 0, 0},
        {"10,20,30", false, 0, 0},        {"101%,5%", false, 0, 0},       {"", false, 0, 0},
    };
    for (const CenterCase& c : cases) {
        SCOPED_TRACE(c.text);
        CenterOption center;
        std::string error;
        // Parsing is not told the size of the area, so pixel values too large for it, such as 401,
        // can be refused only by checkCenterInside.
        const bool ok = parseCenterOption(c.text, center, error) && checkCenterInside(center, 400, 200, error);
        EXPECT_EQ(ok, c.ok) << error;
        if (!ok) {
            EXPECT_NE(error.find("--center"), std::string::npos) << error;
            continue;
        }
        FlareOptions o;
        o.center = center;
        FilterParameters p = defaults();
        applyFlareOptions(o, 400, 200, p);
        EXPECT_EQ(p.centerFracX, c.fracX);
        EXPECT_EQ(p.centerFracY, c.fracY);
    }
}

TEST(FlareOptions, ColorForms) {
    // Hexadecimal digits may be of either case, and spaces around decimal numbers are ignored. 256
    // is one more than a byte holds, and 1.5 is refused, not cut to 1.
    struct {
        const char* text;
        bool ok;
        uint8_t r, g, b;
    } cases[] = {{"#0A0b0C", true, 10, 11, 12}, {"255,128,0", true, 255, 128, 0}, {" 1, 2, 3 ", true, 1, 2, 3},
                 {"#12345", false, 0, 0, 0},    {"#gg0000", false, 0, 0, 0},     {"256,0,0", false, 0, 0, 0},
                 {"1.5,2,3", false, 0, 0, 0},   {"1,2", false, 0, 0, 0},         {"red", false, 0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::array<uint8_t, 3> color{};
        std::string error;
        EXPECT_EQ(parseColorOption(c.text, color, error), c.ok);
        if (c.ok) {
            EXPECT_EQ(color, (std::array<uint8_t, 3>{c.r, c.g, c.b}));
        } else {
            EXPECT_NE(error.find("--color"), std::string::npos);
        }
    }
}

TEST(FlareOptions, RangesOfBrightnessAndScale) {
    std::string error;
    EXPECT_TRUE(checkBrightness(0.1, error));
    EXPECT_TRUE(checkBrightness(500, error));
    EXPECT_FALSE(checkBrightness(0.05, error));
    // The same error string serves all these calls, so the text is checked straight after the call
    // that is expected to fill it.
    EXPECT_NE(error.find("0.1 and 500"), std::string::npos);
    EXPECT_FALSE(checkBrightness(500.5, error));
    EXPECT_TRUE(checkScale(0.1, error));
    EXPECT_TRUE(checkScale(5, error));
    EXPECT_FALSE(checkScale(0, error));
    EXPECT_FALSE(checkScale(5.01, error));
    EXPECT_NE(error.find("--scale"), std::string::npos);
}

TEST(FlareOptions, ElementByListTextOrCodeMakesAOneElementLens) {
    // Case and spaces do not matter for names: "chromafan" and "Chroma Fan" give the same type. A
    // number is taken as the type code.
    struct {
        const char* text;
        int16_t type;
    } good[] = {{"Chroma Fan", kChromaFan}, {"chromafan", kChromaFan}, {"GlowBall", kGlowBall},
                {"14", kApertureReflection}, {"Elliptical Caustic", kEllipticalCaustic}};
    for (const auto& c : good) {
        int16_t type = -1;
        std::string error;
        ASSERT_TRUE(parseElementOption(c.text, type, error)) << c.text << ": " << error;
        EXPECT_EQ(type, c.type) << c.text;
    }
    // Numbers outside every type code's range, however large, are refused
    // before any conversion to an integer.
    for (const char* bad : {"7", "21", "Glow", "", "1.5", "1e10", "-3e9", "inf", "-inf", "nan", "1e400"}) {
        int16_t type = -1;
        std::string error;
        // "Glow" is merely the start of "GlowBall", so a partial name is not enough. "7" and "21"
        // are whole numbers but no type's code, and 1e400 is too large for a double.
        EXPECT_FALSE(parseElementOption(bad, type, error)) << bad;
        EXPECT_NE(error.find("--element"), std::string::npos);
    }
    FlareOptions o;
    o.elementType = kDisc;
    FilterParameters p = defaults();
    applyFlareOptions(o, 100, 100, p);
    // Choosing an element replaces the three elements of the default lens by this single one.
    ASSERT_EQ(p.lens.count, 1);
    FlareElement disc;
    setDefaultElement(kDisc, disc);
    EXPECT_EQ(p.lens.elements[0].type, kDisc);
    EXPECT_EQ(p.lens.elements[0].brightness, disc.brightness);
    // The first byte of the name is skipped; the text starts at the second and ends with a zero
    // byte.
    EXPECT_STREQ(p.lens.elements[0].name + 1, "Disc");
}
