/*
 * Calls lensToJson and lensFromJson directly, without the command around them. Round trips go from
 * lens to text and back and compare the elements' memory, while hand-written JSON checks defaults,
 * type names and refusals. setDefaultElement supplies the values expected where the JSON leaves a
 * field out. A refused text must give false and a message that starts with the place of the
 * problem, and must leave the target lens as it was.
 */
#include "cli/lens_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "plugin/model/element_defaults.h"
#include "tests/cli/lens_test_support.h"

namespace {

std::unique_ptr<Lens> newLens() {
    std::unique_ptr<Lens> lens(new Lens);
    std::memset(lens.get(), 0, sizeof(Lens));
    return lens;
}

// Everything JSON carries: every field, bit for bit, and the name text. The
// slot byte becomes "p" and the fourth colour bytes 255.
void expectSameAfterJson(const Lens& original, const Lens& back) {
    // The loop indexes both lenses by this count. A failed ASSERT leaves only this function, so
    // the calling test goes on.
    ASSERT_EQ(back.count, original.count);
    for (int i = 0; i < original.count; ++i) {
        SCOPED_TRACE("element " + std::to_string(i));
        FlareElement expected = original.elements[i];
        expected.color1[3] = expected.color2[3] = 255;
        // The copy is needed: setName zeroes the name before it copies the text, so handing it
        // expected.name + 1 itself would leave an empty name. The + 1 skips the slot byte.
        std::string text = expected.name + 1;
        setName(expected, text.c_str());
        EXPECT_EQ(0, std::memcmp(&expected, &back.elements[i], sizeof(FlareElement)));
    }
}

TEST(LensJsonTest, DefaultAndEveryTypeLensesSurviveTheRoundTrip) {
    std::unique_ptr<Lens> defaults = newLens();
    setDefaultLens(*defaults);
    std::unique_ptr<Lens> every = newLens();
    makeEveryTypeLens(*every);
    for (const Lens* lens : {defaults.get(), every.get()}) {
        const std::string text = lensToJson(*lens);
        std::unique_ptr<Lens> back = newLens();
        std::string error;
        ASSERT_TRUE(lensFromJson(text, *back, error)) << error << "\n" << text;
        expectSameAfterJson(*lens, *back);
        // Writing the loaded lens again must repeat the text exactly, so the changed slot byte and
        // fourth colour bytes have no effect on the JSON.
        EXPECT_EQ(lensToJson(*back), text);
    }
}

TEST(LensJsonTest, NamesAreWindows1252TextInUtf8) {
    std::unique_ptr<Lens> every = newLens();
    makeEveryTypeLens(*every);
    // The bytes E9, 80, 81 and FC become U+00E9, U+20AC, U+0081 and U+00FC. Windows-1252 gives 81
    // no character, so it maps to the code point of the same number and can be turned back into
    // its byte.
    EXPECT_EQ(elementNameText(every->elements[3]), "Caf\u00E9 \u20AC \u0081 Bl\u00FCte");
    const std::string text = lensToJson(*every);
    EXPECT_NE(text.find("\"name\": \"Caf\u00E9 \u20AC \u0081 Bl\u00FCte\""), std::string::npos) << text;
}

TEST(LensJsonTest, FloatsKeepEveryBit) {
    // 42000 bit patterns spread over every exponent, and the three values
    // that JSON has no number for.
    std::unique_ptr<Lens> lens = newLens();
    std::unique_ptr<Lens> back = newLens();
    lens->count = 100;
    uint32_t bits = 0x00000001u;
    // 60 rounds of 100 elements with 7 floats each make the 42000 patterns. bits carries over from
    // round to round, so each round tests new ones.
    for (int round = 0; round < 60; ++round) {
        for (FlareElement& e : lens->elements) {
            setDefaultElement(kGlowBall, e);
            float* fields[] = {&e.brightness, &e.scale, &e.angle, &e.softness, &e.position, &e.extraA, &e.extraB};
            for (float* f : fields) {
                // Unsigned arithmetic wraps at 32 bits. The multiplier is 1 modulo 4 and the
                // increment is odd, so the sequence passes through all 2^32 values before it
                // repeats and no pattern is tested twice.
                do bits = bits * 2654435761u + 0x9E3779B9u;
                while (std::isnan(floatFromBits(bits)));  // a NaN keeps no payload in JSON
                *f = floatFromBits(bits);
            }
        }
        // Set after the fill, which would otherwise overwrite them. They take up element 0, so the
        // byte comparison below starts at element 1.
        lens->elements[0].brightness = INFINITY;
        lens->elements[0].scale = -INFINITY;
        lens->elements[0].angle = NAN;
        std::string error;
        ASSERT_TRUE(lensFromJson(lensToJson(*lens), *back, error)) << error;
        // Compares the first 28 bytes of each element, which needs the seven float fields to stand
        // together at the start of FlareElement; a field put before or between them would break
        // this check.
        for (int i = 1; i < 100; ++i)
            ASSERT_EQ(0, std::memcmp(&lens->elements[i], &back->elements[i], 7 * sizeof(float))) << "element " << i;
        EXPECT_EQ(back->elements[0].brightness, INFINITY);
        EXPECT_EQ(back->elements[0].scale, -INFINITY);
        // A NaN equals nothing, itself included, so it needs isnan where the infinities can use
        // EXPECT_EQ.
        EXPECT_TRUE(std::isnan(back->elements[0].angle));
    }
}

TEST(LensJsonTest, LeftOutFieldsTakeTheDefaultsOfTheType) {
    std::unique_ptr<Lens> lens = newLens();
    std::string error;
    ASSERT_TRUE(lensFromJson(R"({"elements": [{"type": 17}, {"type": 20, "brightness": 2, "name": "Fan"}]})", *lens, error))
        << error;
    FlareElement disc{}, fan{};
    setDefaultElement(kDisc, disc);
    setDefaultElement(kChromaFan, fan);
    // Only the two fields given in the JSON are changed, so the memcmp below also proves that the
    // others kept the defaults of Chroma Fan. setName writes "p" into the slot byte, as the reader
    // does.
    fan.brightness = 2.0f;
    setName(fan, "Fan");
    ASSERT_EQ(lens->count, 2);
    EXPECT_EQ(0, std::memcmp(&lens->elements[0], &disc, sizeof disc));
    EXPECT_EQ(0, std::memcmp(&lens->elements[1], &fan, sizeof fan));
}

TEST(LensJsonTest, TypesAreWrittenByNameAndReadByNameOrCode) {
    std::unique_ptr<Lens> lens = newLens();
    std::string error;
    ASSERT_TRUE(lensFromJson(R"({"elements": [{"type": "chromafan"}, {"type": " Chroma  Hoop "}, {"type": 17},
                                               {"type": "GLOWBALL"}, {"type": 7}]})",
                             *lens, error))
        << error;
    // Case and spaces do not matter in a name: "chromafan" lacks its space and " Chroma  Hoop "
    // has extra ones. A number is taken as the code, even 7, which has no name.
    const int16_t expected[] = {kChromaFan, kChromaHoop, kDisc, kGlowBall, 7};
    ASSERT_EQ(lens->count, 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(lens->elements[i].type, expected[i]);
    const std::string json = lensToJson(*lens);
    EXPECT_NE(json.find("\"type\": \"Chroma Fan\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"type\": \"Disc\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"type\": 7,"), std::string::npos) << "a code without a name stays a code: " << json;
    std::unique_ptr<Lens> back = newLens();
    ASSERT_TRUE(lensFromJson(json, *back, error)) << error;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(back->elements[i].type, expected[i]);
    // Unlike an unknown code, an unknown name is refused, since there is no number to store for
    // it; the message lists the names that can be used.
    EXPECT_FALSE(lensFromJson(R"({"elements": [{"type": "Lens Flare"}]})", *back, error));
    EXPECT_NE(error.find("elements[0].type: unknown element type \"Lens Flare\"; use one of \"GlowBall\""),
              std::string::npos)
        << error;
}

TEST(LensJsonTest, RefusedJsonSaysWhereAndChangesNothing) {
    const std::string element = R"({"type": 0, "brightness": 1.5})";
    std::string many = R"({"elements": [)";
    // 101 elements, one more than a lens holds, with a comma before each but the first.
    for (int i = 0; i < 101; ++i) many += (i ? "," : "") + element;
    many += "]}";
    struct Case {
        std::string json;
        const char* message;
    };
    // Some cases fix which problem is reported when a text has several. An unknown field or a
    // wrong kind of value comes before a key repeated inside it, and a hundred open brackets are
    // refused for not being an object, not for being unfinished. In the overflow case 1e39 takes
    // up columns 41 to 44, so the column reported is that of its last character.
    const Case cases[] = {
        {"{\"elements\": [\n  {\"type\": 0,}\n]}", "JSON parse error at line 2, column"},
        {"[1, 2]", "the top level: expected an object"},
        {R"({"lens": []})", "the top level: unknown field \"lens\""},
        {R"({"count": 1})", "the top level: \"elements\" is missing"},
        {R"({"name": "Sun", "description": 3, "elements": []})", "description: expected a string, got a number"},
        {R"({"count": 2, "elements": [{"type": 0}]})", "count: 2 does not match the 1 elements"},
        {many, "elements: 101 elements, but a lens holds at most 100"},
        {R"({"elements": [{"type": 0}, {"brightnes": 1.5, "type": 0}]})", "elements[1]: unknown field \"brightnes\""},
        {R"({"elements": [{"brightness": 1.5}]})", "elements[0]: \"type\" is missing"},
        {R"({"elements": [{"type": 0, "brightness": "bright"}]})", "elements[0].brightness: expected a number"},
        {R"({"elements": [{"type": 0, "brightness": 1e39}]})", "JSON number overflow parsing '1e39' at line 1, column 44 (too large for a 32-bit float)"},
        {R"({"elements": [{"type": 0, "count": 40000}]})", "elements[0].count: expected a whole number from -32768 to 32767, got 40000"},
        {R"({"elements": [{"type": 0, "sides": 2.5}]})", "elements[0].sides: expected a whole number"},
        {R"({"elements": [{"type": 0, "enabled": true}]})", "elements[0].enabled: expected a whole number from 0 to 255, got a boolean"},
        {R"({"elements": [{"type": 0, "color2": [1, 2]}]})", "elements[0].color2: expected [red, green, blue], got an array of 2"},
        {R"({"elements": [{"type": 0, "color1": [1, 2, 256]}]})", "elements[0].color1[2]: expected a whole number from 0 to 255"},
        {R"({"elements": [{"type": 0, "name": 5}]})", "elements[0].name: expected a string"},
        {R"({"elements": [{"type": 0, "name": "\u4E2D"}]})", "elements[0].name: the character U+4E2D has no Windows-1252 byte"},
        {R"({"elements": [{"type": 0, "name": "a\u0000b"}]})", "elements[0].name: a name cannot contain"},
        {R"({"elements": [{"type": 0}], "elements": []})", "elements: the key appears twice in its object"},
        {R"({"lens": {"a": 1, "a": 2}, "elements": []})", "the top level: unknown field \"lens\""},
        {R"({"count": {"a": 1, "a": 2}, "elements": []})", "count: expected a whole number from 0 to 100, got an object"},
        {R"({"elements": {"a": 1, "a": 2}})", "elements: expected an array, got an object"},
        {std::string(100, '['), "the top level: expected an object"},
        {R"({"": 1, "": 2})", "the top level: unknown field \"\""},
        {R"({"elements": [{"type": 0, "color1": )" + std::string(100, '[') + "]}", "elements[0].color1[0][0]"},
        {R"({"elements": [{"type": 0}, {"type": 0, "scale": 1, "scale": 2}]})",
         "elements[1].scale: the key appears twice in its object"},
        {R"({"elements": [{"type": 0, "color1": [1, 2, 3], "name": "a", "color1": [4, 5, 6]}]})",
         "elements[0].color1: the key appears twice in its object"},
        {R"({"elements": [{"type": 0, "name": ")" + std::string(63, 'n') + "\"}]}",
         "elements[0].name: a name holds at most 62 characters, this one has 63"},
    };
    for (const Case& c : cases) {
        // Cut to 80 characters, because the text with 101 elements is over 3000 long.
        SCOPED_TRACE(c.json.substr(0, 80));
        std::unique_ptr<Lens> lens = newLens();
        // Each case gets a fresh lens with contents, so a reader that cleared or partly filled it
        // before refusing would fail the memcmp below.
        setDefaultLens(*lens);
        const std::unique_ptr<Lens> before(new Lens(*lens));
        std::string error;
        EXPECT_FALSE(lensFromJson(c.json, *lens, error));
        // Only the start has to match, so a case can leave the rest open, such as the column
        // number of the parse error.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << "message: " << error;
        EXPECT_EQ(0, std::memcmp(lens.get(), before.get(), sizeof(Lens)));
    }
}

}  // namespace
