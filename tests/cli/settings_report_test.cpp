// What `--save-settings` writes after a run, and after which runs.
#include <gtest/gtest.h>

#include "cli/settings_report.h"

TEST(SettingsReport, ACancelledFlareDialogWritesNothing) {
    struct Case {
        bool dialog;
        int result;
        bool written;
    };
    const Case cases[] = {
        {true, 1, false},    // Cancel, or a dialog that could not be shown
        {true, 0, true},     // OK
        {true, -108, true},  // the dialog closed, the run failed
        {false, 0, true},    // a repeated run without the dialog
        {false, 1, true},
        {false, -30102, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runWritesSettings(c.dialog, c.result), c.written) << "dialog " << c.dialog << ", result " << c.result;
    }
}
