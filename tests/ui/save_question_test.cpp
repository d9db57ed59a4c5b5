// The question before saving a lens with switched-off elements.
#include <gtest/gtest.h>

#include <vector>

#include "plugin/model/element_defaults.h"
#include "plugin/ui/editor/element_name.h"
#include "plugin/ui/editor/save_question.h"

namespace {

// Builds lenses of default elements named G1, G2 and so on, switches some off and compares the
// whole question text. An empty string means that nothing needs asking. Rows are numbered from 1
// in the question, although the elements are indexed from 0.
Lens lensOf(int n) {
    Lens lens{};
    for (int i = 0; i < n; ++i) {
        setDefaultElement(kGlowBall, lens.elements[i]);
        storeEditedName(lens.elements[i], "G" + std::to_string(i + 1));
    }
    lens.count = n;
    return lens;
}

}  // namespace

TEST(SaveQuestion, NamesTheSwitchedOffRowsOrAsksNothing) {
    struct Case {
        int count;
        std::vector<int> off;  // indices switched off
        const char* question;
    };
    // The wording changes between one element and several, and at most eight are named: the last
    // case switches off ten of twelve, so row 12 is only counted, together with row 9, in the
    // closing 2 more.
    const Case cases[] = {
        {3, {}, ""},
        {0, {}, ""},
        {3, {1}, "An element is switched off: 2 (G2).\nA preset file keeps no such state, so it loads switched on "
                 "again.\n\nSave anyway?"},
        {4, {0, 3}, "Elements are switched off: 1 (G1), 4 (G4).\nA preset file keeps no such state, so they load "
                    "switched on again.\n\nSave anyway?"},
        {12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 11},
         "Elements are switched off: 1 (G1), 2 (G2), 3 (G3), 4 (G4), 5 (G5), 6 (G6), 7 (G7), 8 (G8) and 2 more.\n"
         "A preset file keeps no such state, so they load switched on again.\n\nSave anyway?"},
    };
    for (const Case& c : cases) {
        Lens lens = lensOf(c.count);
        for (int i : c.off) lens.elements[i].enabled = 0;
        EXPECT_EQ(switchedOffSaveQuestion(lens), c.question) << c.count << " elements";
    }
    // Slots past the count are not the lens's.
    Lens lens = lensOf(3);
    // Index 5 is beyond the count of 3.
    lens.elements[5].enabled = 0;
    EXPECT_EQ(switchedOffSaveQuestion(lens), "");
}
