/*
 * Runs the lens and render commands through runBeamforge, in a temporary folder per test, and
 * checks exit codes, printed text and the files left behind. Expected results come from the
 * library itself (encodeLensFile, writeLensFile, lensToJson), so the commands are held to the same
 * bytes and text as direct calls. Lenses are built on newLens's zeroed memory, because some checks
 * compare whole records with memcmp.
 */
#include "cli/lens_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "cli/exit_codes.h"
#include "cli/lens_io.h"
#include "cli/lens_json.h"
#include "cli/render_command.h"
#include "plugin/model/element_defaults.h"
#include "plugin/model/lens_file.h"
#include "tests/cli/command_runner.h"
#include "tests/cli/lens_test_support.h"

namespace {

std::unique_ptr<Lens> newLens() {
    std::unique_ptr<Lens> lens(new Lens);
    // Covers every byte, padding included, which the memcmp checks depend on.
    std::memset(lens.get(), 0, sizeof(Lens));
    return lens;
}

TEST(LensCommandsTest, DefaultAndConvertKeepThePresetBytes) {
    LensTestFolder folder;
    std::unique_ptr<Lens> lens = newLens();
    setDefaultLens(*lens);
    std::vector<uint8_t> expected;
    ASSERT_EQ(encodeLensFile(*lens, expected), kLensFileOk);

    // The upper-case extension in back.BMF checks that the form is chosen by extension without
    // regard to case.
    const std::string bmf = folder.file("default.bmf"), json = folder.file("default.json"),
                      back = folder.file("back.BMF");
    EXPECT_EQ(runBeamforge({"lens", "default", bmf}).code, kExitOk);
    EXPECT_EQ(readBytes(bmf), expected);
    EXPECT_EQ(runBeamforge({"lens", "convert", bmf, json}).code, kExitOk);
    EXPECT_EQ(runBeamforge({"lens", "convert", json, back}).code, kExitOk);
    EXPECT_EQ(readBytes(back), expected);

    // A lens with every type, names of every kind and awkward floats.
    std::unique_ptr<Lens> every = newLens();
    makeEveryTypeLens(*every);
    const std::string everyBmf = folder.file("every.bmf"), everyJson = folder.file("every.json");
    ASSERT_EQ(writeLensFile(everyBmf.c_str(), *every), kLensFileOk);
    // Read before the conversions, as the second one writes over every.bmf with what came back
    // from JSON.
    const std::vector<uint8_t> everyBytes = readBytes(everyBmf);
    EXPECT_EQ(runBeamforge({"lens", "convert", everyBmf, everyJson}).code, kExitOk);
    // Were this run to end without writing, the old file would still match everyBytes, so its exit
    // code has to be checked as well.
    EXPECT_EQ(runBeamforge({"lens", "convert", everyJson, everyBmf}).code, kExitOk);
    EXPECT_EQ(readBytes(everyBmf), everyBytes);
}

TEST(LensCommandsTest, BothFormsLoadTheSameLensForRendering) {
    LensTestFolder folder;
    std::unique_ptr<Lens> every = newLens();
    makeEveryTypeLens(*every);
    const std::string bmf = folder.file("every.bmf"), json = folder.file("every.json");
    ASSERT_EQ(writeLensFile(bmf.c_str(), *every), kLensFileOk);
    ASSERT_EQ(runBeamforge({"lens", "convert", bmf, json}).code, kExitOk);

    std::unique_ptr<Lens> fromBmf = newLens(), fromJson = newLens();
    std::string error;
    ASSERT_TRUE(loadLensForCommandLine(bmf, *fromBmf, error)) << error;
    ASSERT_TRUE(loadLensForCommandLine(json, *fromJson, error)) << error;
    ASSERT_EQ(fromBmf->count, every->count);
    for (int i = 0; i < fromBmf->count; ++i) {
        SCOPED_TRACE("element " + std::to_string(i));
        FlareElement& a = fromBmf->elements[i];
        FlareElement& b = fromJson->elements[i];
        // makeEveryTypeLens disables elements 0, 3, 6 and so on, but a preset keeps no enabled
        // flag, so after loading each one must be 1.
        EXPECT_EQ(a.enabled, 1);
        EXPECT_EQ(a.color1[3], 255);
        EXPECT_EQ(b.name[0], 'p');
        b.name[0] = a.name[0];  // the slot: the length from the file, "p" from JSON
        // Bytes rather than values are compared: == would take -0.0 for 0.0, and makeEveryTypeLens
        // puts -0.0 into brightness and extraA.
        EXPECT_EQ(0, std::memcmp(&a, &b, sizeof a));
    }
    // Slots past the loaded elements hold nothing left over.
    EXPECT_EQ(fromBmf->elements[99].brightness, 0.0f);

    std::unique_ptr<Lens> untouched = newLens();
    // A target with contents, unlike a zeroed one, also shows a failed load that clears the lens
    // before giving up.
    setDefaultLens(*untouched);
    const std::unique_ptr<Lens> before(new Lens(*untouched));
    EXPECT_FALSE(loadLensForCommandLine(folder.file("missing.bmf"), *untouched, error));
    EXPECT_EQ(0, std::memcmp(untouched.get(), before.get(), sizeof(Lens)));
}

TEST(LensCommandsTest, ShowListsEveryFieldAsTableOrJson) {
    LensTestFolder folder;
    const std::string bmf = folder.file("default.bmf");
    ASSERT_EQ(runBeamforge({"lens", "default", bmf}).code, kExitOk);

    const CommandResult table = runBeamforge({"lens", "show", bmf});
    EXPECT_EQ(table.code, kExitOk) << table.err;
    // Each field under its panel label for the type, only those in use.
    EXPECT_EQ(table.out.rfind(bmf + ": 3 elements\n0  GlowBall (0)  \"GlowBall\"\n    Position:        1\n"
                                    "    Ring Brightness: 1\n", 0), 0u)
        << table.out;
    // The value column is set per element by its longest label: here values start 24 characters
    // after the indent, to fit "Brightness Random Seed: ", while in the GlowBall above they start
    // after 17.
    EXPECT_NE(table.out.find("\n1  PolySpread (3)  \"PolySpread\"\n    Position:               0\n"), std::string::npos)
        << table.out;
    // The next element's heading is part of the text sought, so Anamorphic must be the last field
    // listed for PolySpread.
    EXPECT_NE(table.out.find("    Brightness Random Seed: 1458\n    Color Random Seed:      437\n"
                             "    Color:                  20,30,50\n    Anamorphic:             1\n2  StarFilter"),
              std::string::npos)
        << table.out;
    EXPECT_EQ(table.out.find("extraA"), std::string::npos) << "fields no type uses are left out";

    // The same label writes different fields in different types.
    std::unique_ptr<Lens> chroma = newLens();
    chroma->count = 2;
    setDefaultElement(kChromaHoop, chroma->elements[0]);
    setDefaultElement(kChromaFan, chroma->elements[1]);
    // Only 12.5 and 7.25 may show as Chroma Spread. The 99 and 98 sit in the field that the other
    // type uses for that label, so a mix-up prints a wrong number.
    chroma->elements[0].angle = 12.5f;
    chroma->elements[0].softness = 99.0f;
    chroma->elements[1].angle = 98.0f;
    chroma->elements[1].softness = 7.25f;
    const std::string chromaFile = folder.file("chroma.bmf");
    ASSERT_EQ(writeLensFile(chromaFile.c_str(), *chroma), kLensFileOk);
    const CommandResult shown = runBeamforge({"lens", "show", chromaFile});
    ASSERT_EQ(shown.code, kExitOk) << shown.err;
    // Both elements print a Chroma Spread line, so the output is split at the fan's heading and
    // each half is searched on its own.
    const size_t fan = shown.out.find("1  Chroma Fan (20)");
    ASSERT_NE(fan, std::string::npos) << shown.out;
    EXPECT_NE(shown.out.substr(0, fan).find("Chroma Spread:    12.5\n"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.substr(fan).find("Chroma Spread: 7.25\n"), std::string::npos) << shown.out;

    // With --all, fields that have no label for the type are listed too, under their record names:
    // count follows GlowBall's last labelled field, and extraCount ends the element.
    const CommandResult all = runBeamforge({"lens", "show", "--all", bmf});
    EXPECT_EQ(all.code, kExitOk) << all.err;
    EXPECT_NE(all.out.find("    Do Ring:         1\n    count:           20\n"), std::string::npos) << all.out;
    EXPECT_NE(all.out.find("    extraCount:      8\n1  PolySpread"), std::string::npos) << all.out;

    const CommandResult json = runBeamforge({"lens", "show", "--json", bmf});
    EXPECT_EQ(json.code, kExitOk) << json.err;
    std::unique_ptr<Lens> lens = newLens();
    setDefaultLens(*lens);
    // An exact match: --json prints the text of lensToJson with no heading or file name around it.
    EXPECT_EQ(json.out, lensToJson(*lens));
}

TEST(LensCommandsTest, FailuresExitWithTheirCodeAndSayWhy) {
    LensTestFolder folder;
    const std::string good = folder.file("good.bmf"), bad = folder.file("bad.json"), junk = folder.file("junk.bmf");
    ASSERT_EQ(runBeamforge({"lens", "default", good}).code, kExitOk);
    // The bytes spell {"elements":[{}]}, which is well-formed JSON, so the refusal has to come
    // from the missing type and not from the parser.
    writeBytes(bad, std::vector<uint8_t>{'{', '"', 'e', 'l', 'e', 'm', 'e', 'n', 't', 's', '"', ':', '[', '{', '}', ']', '}'});
    // The extension is a preset's but the contents are not, so this file passes the check of its
    // name and fails when it is decoded.
    writeBytes(junk, std::vector<uint8_t>{'P', 'K', 3, 4, 0, 0, 0, 0});
    const std::string out = folder.file("out.png");
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string message;
    };
    // The extension is judged before the file is looked for: lens.txt does not exist, yet it gives
    // a usage error, while missing.bmf gives an input error. A bad lens gives the same message
    // through render as through convert.
    const Case cases[] = {
        {{"lens", "show", folder.file("lens.txt")}, kExitUsage, folder.file("lens.txt") + ": unknown lens file type"},
        {{"lens", "default", folder.file("lens.png")}, kExitUsage, folder.file("lens.png") + ": unknown lens file type"},
        {{"lens", "show", folder.file("missing.bmf")}, kExitBadInput, "cannot read " + folder.file("missing.bmf") + ": No such file"},
        {{"lens", "show", junk}, kExitBadInput, junk + " is not a lens preset, or it is damaged"},
        {{"lens", "convert", bad, folder.file("x.bmf")}, kExitBadInput, bad + ": elements[0]: \"type\" is missing"},
        {{"lens", "convert", good, folder.file("no/such.json")}, kExitBadOutput, "cannot write " + folder.file("no/such.json") + ": No such file or directory; check that its folder exists"},
        {{"render", "--lens", bad, out}, kExitBadInput, bad + ": elements[0]: \"type\" is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args.back());
        const CommandResult result = runBeamforge(c.args);
        EXPECT_EQ(result.code, c.code);
        // rfind from position 0 can match only at the start, so 0 means that stderr begins with
        // the message; more text may follow it.
        EXPECT_EQ(result.err.rfind("beamforge: " + c.message, 0), 0u) << result.err;
    }
    // Just the three files made above remain: no refused run left an x.bmf, lens.png or out.png.
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"bad.json", "good.bmf", "junk.bmf"}));

    // The same render with a good lens succeeds, so the refusal in the table was due to the lens
    // and not to the output path.
    EXPECT_EQ(runBeamforge({"render", "--lens", good, out}).code, kExitOk);
}

}  // namespace

// Found by the lens JSON fuzzer: a preset file keeps no enabled flag, so a
// disabled element converted to .bmf comes back enabled. The conversion
// still writes the file, and says so.
TEST(LensCommandsTest, ConvertingDisabledElementsToAPresetSaysTheyWillLoadEnabled) {
    LensTestFolder folder;
    const std::string json = folder.file("off.json"), bmf = folder.file("off.bmf");
    // Element 0 leaves enabled out and must not be named in the warning, which lists indexes 1 and
    // 2 only.
    const std::string text =
        "{\"elements\": [{\"type\": 0}, {\"type\": 2, \"enabled\": 0}, {\"type\": 3, \"enabled\": 0}]}";
    writeBytes(json, std::vector<uint8_t>(text.begin(), text.end()));
    const CommandResult converted = runBeamforge({"lens", "convert", json, bmf});
    EXPECT_EQ(converted.code, kExitOk);
    EXPECT_NE(converted.err.find("keeps no enabled flag; disabled elements 1, 2 will load enabled"), std::string::npos)
        << converted.err;
    // The preset loads with all its elements enabled, so nothing is lost on the way back to JSON
    // and stderr must stay empty.
    const CommandResult quiet = runBeamforge({"lens", "convert", bmf, folder.file("back.json")});
    EXPECT_EQ(quiet.code, kExitOk);
    EXPECT_EQ(quiet.err, "");
}
