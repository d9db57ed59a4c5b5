// The module carries the slider's value dialog as the controls open it:
// dialog 131 "Slider Control", 221 x 73 dialog units in 8-point
// "MS Sans Serif", with the fields the dialog procedure fills and reads.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>

#include "plugin/resources/resource_ids.h"
#include "tests/wine/dialog_template.h"
#include "tests/wine/wine_support.h"

TEST(ControlsResources, SliderValueDialogHasItsCaptionSizeFontAndFields) {
    HMODULE module = LoadLibraryA(pluginPathUnderTest().c_str());
    ASSERT_NE(module, nullptr);
    DialogTemplate d;
    ASSERT_TRUE(readDialogTemplate(module, IDD_SLIDER_VALUE, d)) << "no dialog " << IDD_SLIDER_VALUE;
    EXPECT_EQ(d.cx, 221);
    EXPECT_EQ(d.cy, 73);
    EXPECT_EQ(d.menu, "");         // no menu
    EXPECT_EQ(d.windowClass, "");  // the standard dialog class
    EXPECT_EQ(d.title, "Slider Control");
    ASSERT_TRUE(d.style & DS_SETFONT);
    EXPECT_EQ(d.fontSize, 8);
    EXPECT_EQ(d.font, "MS Sans Serif");

    std::set<std::string> statics;
    std::set<int> ids;
    int edits = 0;
    for (const DialogItem& item : d.items) {
        ids.insert(item.id);
        if (item.kind == "#130" && item.id == -1) statics.insert(item.title);  // static text
        if (item.kind == "#129" && item.id == IDC_SLIDER_VALUE) ++edits;      // edit field
    }
    EXPECT_EQ(statics, (std::set<std::string>{"Minimum value:", "Maximum value:", "Value:"}));
    EXPECT_EQ(edits, 1);
    for (int id : {IDC_SLIDER_TITLE, IDC_SLIDER_MINIMUM, IDC_SLIDER_MAXIMUM, IDC_SLIDER_VALUE, IDOK, IDCANCEL}) {
        EXPECT_TRUE(ids.count(id)) << "no control " << id;
    }
    FreeLibrary(module);
}
