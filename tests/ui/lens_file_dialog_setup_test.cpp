// What the Save and Load buttons ask the file dialogs for.
#include <gtest/gtest.h>

#include <string>

#include "plugin/ui/editor/lens_file_dialog_setup.h"

// Checks the constant settings that the Save and Load dialogs are opened with, then splits each
// filter string into its text and pattern pairs. Both dialogs must offer the same two patterns and
// the same default extension.
TEST(LensFileDialogs, SaveAsksBeforeOverwritingLoadWantsAnExistingFile) {
    EXPECT_EQ(kSaveLensDialog.flags, 0x12u);
    EXPECT_EQ(kLoadLensDialog.flags, 0x1010u);
    for (const LensFileDialogSetup* d : {&kSaveLensDialog, &kLoadLensDialog}) {
        EXPECT_EQ(d->filterIndex, 1u);
        EXPECT_STREQ(d->defaultExtension, "bmf");
    }
    EXPECT_EQ(kFileDialogRecordSize32, 76u);
    EXPECT_EQ(kFileNameBufferSize, 256u);
}

TEST(LensFileDialogs, FiltersArePairsEndedByTwoZeros) {
    struct Case {
        const LensFileDialogSetup* dialog;
        const char* firstText;
    };
    for (Case c : {Case{&kSaveLensDialog, "bmf Files (*.bmf)"}, Case{&kLoadLensDialog, "lns Files (*.bmf)"}}) {
        FilterPair pairs[4];
        ASSERT_EQ(lensFileDialogFilters(*c.dialog, pairs, 4), 2);
        EXPECT_STREQ(pairs[0].text, c.firstText);
        EXPECT_STREQ(pairs[0].pattern, "*.bmf");
        EXPECT_STREQ(pairs[1].text, "AllFiles (*.*)");
        EXPECT_STREQ(pairs[1].pattern, "*.*");
        const std::string bytes(c.dialog->filter, c.dialog->filterSize);
        EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string(2, '\0'));
        // Every string carries its own zero and one more closes the list: 17 + 1 for the first
        // text, then 6, 15 and 4 for the other strings and 1 at the end make 44 bytes.
        EXPECT_EQ(bytes.size(), std::string(c.firstText).size() + 1 + 6 + 15 + 4 + 1);
    }
}
