// Fields beyond the Lens Editor's ranges: which are named, and where the
// command shows them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "cli/editor_ranges.h"
#include "cli/exit_codes.h"
#include "cli/lens_io.h"
#include "plugin/model/element_defaults.h"
#include "plugin/model/element_types.h"
#include "tests/cli/command_runner.h"
#include "tests/cli/lens_test_support.h"

namespace {

// Checks which fields of a lens are reported as beyond the editor's ranges, first by calling
// fieldsBeyondEditorRanges on lenses held in memory, then through the text the commands print.
// Both tests start from a lens with one default element, which reports nothing, and change fields
// of it, so whatever is reported comes from the change. The second test saves that lens to a file,
// since the commands take a path.
constexpr int16_t kCircleSpread = 4;

std::unique_ptr<Lens> oneElementLens(int16_t type) {
    std::unique_ptr<Lens> lens(new Lens);
    // new Lens does not by itself give plain fields a value, so every byte is zeroed before the
    // count and the one element are filled in.
    std::memset(lens.get(), 0, sizeof(Lens));
    lens->count = 1;
    setDefaultElement(type, lens->elements[0]);
    return lens;
}

TEST(EditorRangesTest, DefaultsLieInsideAndOnlyUsedFieldsOfSwitchedOnElementsCount) {
    std::unique_ptr<Lens> lens(new Lens);
    setDefaultLens(*lens);
    EXPECT_TRUE(fieldsBeyondEditorRanges(*lens).empty());
    for (const ElementTypeInfo& info : kElementTypes)
        EXPECT_TRUE(fieldsBeyondEditorRanges(*oneElementLens(info.code)).empty()) << info.listText;

    struct Case {
        const char* what;
        void (*change)(FlareElement&);
        std::vector<std::string> labels;
    };
    // A NaN compares false with both ends of a range, so a test for "below the least or above the
    // most" would let it through; the second case expects it to be reported all the same.
    const Case cases[] = {
        {"count and scale far past the sliders", [](FlareElement& e) { e.count = 32767; e.scale = 1000; },
         {"Scale", "Count"}},
        {"a value that is not a number", [](FlareElement& e) { e.brightness = NAN; }, {"Brightness"}},
        {"just below the range", [](FlareElement& e) { e.count = 0; }, {"Count"}},
        {"a field the type does not use", [](FlareElement& e) { e.sides = 500; }, {}},
        {"switched off", [](FlareElement& e) { e.count = 32767; e.enabled = 0; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Lens> spread = oneElementLens(kCircleSpread);
        c.change(spread->elements[0]);
        std::vector<std::string> labels;
        for (const FieldBeyondRange& f : fieldsBeyondEditorRanges(*spread)) labels.push_back(f.label);
        // The comparison covers the order too: the first case sets count before scale but expects
        // Scale ahead of Count, so the order does not come from the order of the changes.
        EXPECT_EQ(labels, c.labels);
    }
}

TEST(EditorRangesTest, RenderNamesTheFieldsFirstAndLensShowMarksThem) {
    LensTestFolder folder;
    std::unique_ptr<Lens> spread = oneElementLens(kCircleSpread);
    spread->elements[0].count = 500;
    const std::string lens = folder.file("spread.json");
    std::string error;
    ASSERT_TRUE(saveLensForCommandLine(lens, *spread, error)) << error;

    const CommandResult shown = runBeamforge({"lens", "show", lens});
    EXPECT_EQ(shown.code, kExitOk);
    EXPECT_NE(shown.out.find("Count:                  500  (beyond the Lens Editor's range: 1 to 100)\n"),
              std::string::npos)
        << shown.out;

    const CommandResult run = runBeamforge({"render", "--lens", lens, folder.file("out.png")});
    EXPECT_EQ(run.code, kExitOk) << run.err;
    // rfind with position 0 can match only at the start of the text, so a result of 0 means that
    // the note opens stderr. The run still ends with kExitOk: the value 500 is noted, not refused.
    EXPECT_EQ(run.err.rfind("beamforge: note: " + lens + " has 1 field beyond the Lens Editor's ranges", 0), 0u)
        << run.err;
    EXPECT_NE(run.err.find("which may be slow:\n  element 0 (\"CircleSpread\") Count: 500"), std::string::npos)
        << run.err;
}

}  // namespace
