// The module's dialog templates as the windows open them: caption, font,
// size and frame styles of each dialog, and the id, class, text, place and
// kind of each control. The Lens Editor places its controls in pixels when
// it opens, so only their ids, kinds and texts count there.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "plugin/resources/resource_ids.h"
#include "tests/wine/dialog_template.h"
#include "tests/wine/wine_support.h"

namespace {

// Window classes in the form readDialogTemplate reports them. A template that names a class, such
// as "Button", is turned into the same "#128", so one spelling covers both.
const char* const kButton = "#128";
const char* const kEdit = "#129";
const char* const kStatic = "#130";
const char* const kListBox = "#131";

constexpr int kAny = -1000;  // a place or size the dialog does not fix

// One control as the table describes it. The id, title, x and y select the control in findItem;
// the class, size and styles are then compared on the control found, so a wrong size is reported
// as such and not as a missing control.
struct ExpectedItem {
    int id;
    const char* kind;
    // Compared with the decoded title, so a bitmap control is written as its resource ordinal, for
    // example "#112".
    const char* title;
    int x, y, cx, cy;
    // The edit fields and the list box in the table use -1, because the low bits of their styles
    // are separate flags and not one numbered kind.
    int type;            // the control's kind within its class (style & 0x1F), -1 for any
    // A row that ends at the type leaves both masks 0, which demands and forbids nothing.
    uint32_t set = 0;    // styles it must have
    uint32_t clear = 0;  // styles it must not have
};

// One dialog with its controls. The number of items is compared as well, so a control added to the
// resource needs a row here even if nothing about it is checked beyond its id, title and class.
struct ExpectedDialog {
    int id;
    const char* title;
    int fontSize;
    const char* font;
    int cx, cy;
    // Every bit of set must be present and every bit of clear absent. WS_CAPTION is two bits,
    // WS_BORDER and WS_DLGFRAME, so naming it in clear forbids both of them.
    uint32_t set, clear;
    std::vector<ExpectedItem> items;  // all of its controls
};

// Button and static styles keep the kind as a number in the low bits: 0x50000001 & 0x1F is 1,
// BS_DEFPUSHBUTTON. It has to be compared as a whole number, since BS_AUTOCHECKBOX (3) also
// contains bit 1.
constexpr uint32_t kTypeMask = 0x1F;

// The rows of a dialog may stand in any order, because controls are searched for and not matched
// by index. Places and sizes are in dialog units, as stored in the template, and not in pixels.
const ExpectedDialog kDialogs[] = {
    {IDD_FLARE,
     "Corvane Halcyra",
     8,
     "MS Sans Serif",
     285,
     218,
     DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION,
     WS_SYSMENU,
     {
         {IDOK, kButton, "OK", 242, 200, 34, 14, BS_DEFPUSHBUTTON},
         {IDCANCEL, kButton, "Cancel", 200, 200, 34, 14, BS_PUSHBUTTON},
         {IDC_FLARE_RESET, kButton, "Reset", 111, 200, 50, 14, BS_PUSHBUTTON},
         {IDC_FLARE_STYLE, kButton, "Flare Style...", 8, 199, 66, 14, BS_PUSHBUTTON},
         {IDC_FLARE_BRIGHTNESS_FRAME, kStatic, "", 8, 181, 101, 13, -1, 0, WS_VISIBLE},
         {IDC_FLARE_SCALE_FRAME, kStatic, "", 119, 181, 99, 13, -1, 0, WS_VISIBLE},
         {IDC_FLARE_COLOR_FRAME, kStatic, "", 250, 178, 24, 17, -1, 0, WS_VISIBLE},
         {-1, kStatic, "Color:", 228, 185, 19, 8, SS_RIGHT},
         {IDC_FLARE_PREVIEW_FRAME, kStatic, "", 8, 3, 270, 172, SS_BLACKFRAME, WS_VISIBLE},
     }},
    {IDD_FLARE_COORDINATES,
     "Flare Coordinates",
     8,
     "MS Sans Serif",
     186,
     70,
     DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
     0,
     {
         {IDOK, kButton, "OK", 129, 7, 50, 14, BS_DEFPUSHBUTTON},
         {IDCANCEL, kButton, "Cancel", 129, 24, 50, 14, BS_PUSHBUTTON},
         {-1, kStatic, "Set flare center...", 7, 7, 55, 8, SS_LEFT},
         {IDC_COORDINATE_X, kEdit, "", 33, 22, 34, 14, -1, ES_AUTOHSCROLL},
         {-1, kStatic, "X:", 17, 25, 11, 8, SS_RIGHT},
         {-1, kStatic, "Pixels", 70, 25, 19, 8, SS_LEFT},
         {IDC_COORDINATE_Y, kEdit, "", 34, 42, 34, 14, -1, ES_AUTOHSCROLL},
         {-1, kStatic, "Y:", 18, 45, 11, 8, SS_RIGHT},
         {-1, kStatic, "Pixels", 71, 45, 19, 8, SS_LEFT},
     }},
    {IDD_ABOUT,
     "",
     8,
     "MS Sans Serif",
     298,
     150,
     DS_MODALFRAME | DS_SYSMODAL | WS_POPUP,
     WS_CAPTION | WS_SYSMENU,
     {
         {IDC_ABOUT_OK, kButton, "OK", 230, 122, 50, 14, BS_DEFPUSHBUTTON, 0, WS_VISIBLE},
     }},
    {IDD_ADD_ELEMENT,
     "",
     8,
     "MS Sans Serif",
     107,
     103,
     WS_POPUP | WS_CAPTION,
     WS_SYSMENU,
     {
         {IDC_ADD_TYPE_LIST, kListBox, "", kAny, kAny, kAny, kAny, -1,
          LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL, LBS_SORT},
         {IDC_ADD_ADD, kButton, "Add", kAny, kAny, kAny, kAny, BS_DEFPUSHBUTTON},
         {IDC_ADD_TAKE_BACK, kButton, "X", kAny, kAny, 12, 12, BS_PUSHBUTTON},
         {IDC_ADD_CLOSE, kButton, "Close", kAny, kAny, kAny, kAny, BS_PUSHBUTTON},
     }},
    {IDD_ELEMENT_NAME,
     "Edit Element Name",
     8,
     "MS Sans Serif",
     131,
     54,
     DS_MODALFRAME | WS_POPUP | WS_CAPTION,
     0,
     {
         {IDC_ELEMENT_NAME_EDIT, kEdit, "", kAny, kAny, kAny, kAny, -1, WS_BORDER | ES_AUTOHSCROLL},
         {IDOK, kButton, "OK", kAny, kAny, kAny, kAny, BS_DEFPUSHBUTTON},
         {IDCANCEL, kButton, "Cancel", kAny, kAny, kAny, kAny, BS_PUSHBUTTON},
     }},
    {IDD_LENS_EDITOR,
     "       Lens Editor",
     9,
     "Arial",
     kAny,
     kAny,
     WS_POPUP | WS_CAPTION,
     WS_SYSMENU,
     {
         {IDOK, kButton, "OK", kAny, kAny, kAny, kAny, BS_DEFPUSHBUTTON, 0, WS_VISIBLE},
         {IDC_EDITOR_CANCEL, kButton, "Cancel", kAny, kAny, kAny, kAny, BS_PUSHBUTTON, 0, WS_VISIBLE},
         {IDC_EDITOR_LOAD, kButton, "Load...", kAny, kAny, kAny, kAny, BS_PUSHBUTTON, 0, WS_VISIBLE},
         {IDC_EDITOR_SAVE, kButton, "Save...", kAny, kAny, kAny, kAny, BS_PUSHBUTTON, 0, WS_VISIBLE},
         {IDC_ELEMENTS_LABEL, kStatic, "Elements:", kAny, kAny, kAny, kAny, SS_LEFT, 0, WS_VISIBLE},
         {IDC_NEW_ELEMENT_ICON, kStatic, "#112", kAny, kAny, kAny, kAny, SS_BITMAP, SS_NOTIFY, WS_VISIBLE},
         {IDC_DELETE_ELEMENT_ICON, kStatic, "#111", kAny, kAny, kAny, kAny, SS_BITMAP, SS_NOTIFY, WS_VISIBLE},
         {IDC_PREVIEW_GROUP, kButton, "Preview:", kAny, kAny, kAny, kAny, BS_GROUPBOX, 0, WS_VISIBLE},
         {IDC_PREVIEW_RESET, kButton, "Reset", kAny, kAny, kAny, kAny, BS_PUSHBUTTON, 0, WS_VISIBLE},
         {IDC_FAST_DRAGS, kButton, "Fast Drags", kAny, kAny, kAny, kAny, BS_AUTOCHECKBOX, 0, WS_VISIBLE},
         {IDC_CLIPBOARD_BUTTON, kButton, "", kAny, kAny, kAny, kAny, BS_OWNERDRAW, 0, WS_VISIBLE},
         {IDC_PARAMETERS_GROUP, kButton, "Element Parameters:", kAny, kAny, kAny, kAny, BS_GROUPBOX, 0, WS_VISIBLE},
         {IDC_ANAMORPHIC_CHECK, kButton, "Anamorphic", kAny, kAny, kAny, kAny, BS_AUTOCHECKBOX, 0, WS_VISIBLE},
         {IDC_OPTION_CHECK, kButton, "Ring", kAny, kAny, kAny, kAny, BS_AUTOCHECKBOX, 0, WS_VISIBLE},
     }},
};

// With kAny expected, 57 passes; with 12 expected, 14 fails. The wildcard works on the expected
// side alone, so the arguments must not be swapped.
bool sameOrAny(int expected, int actual) { return expected == kAny || expected == actual; }

// The control of `d` with the id, text and place of `expected`, or nullptr
// (texts without an id, such as the two "Pixels", are told by their place).
const DialogItem* findItem(const DialogTemplate& d, const ExpectedItem& expected) {
    // The first match wins. In the coordinates dialog both "Pixels" texts have id -1, and x and y
    // tell them apart: 70, 25 and 71, 45. Rows that share id and title therefore need real places,
    // not kAny.
    for (const DialogItem& item : d.items) {
        if (item.id == expected.id && item.title == expected.title && sameOrAny(expected.x, item.x) && sameOrAny(expected.y, item.y))
            return &item;
    }
    return nullptr;
}

}  // namespace

// Walks the table and reads each dialog afresh from the module. EXPECT lets the remaining checks
// run after a mismatch, while ASSERT ends the whole test where later lines depend on the result,
// as with a dialog that cannot be read or a control that is not found.
TEST(DialogTemplates, CaptionFontSizeStylesAndControlsOfEachDialog) {
    HMODULE module = LoadLibraryA(pluginPathUnderTest().c_str());
    ASSERT_NE(module, nullptr);
    for (const ExpectedDialog& expected : kDialogs) {
        // The traces name the dialog and the control in every failure message inside the loops,
        // which otherwise would show just the shared source line.
        SCOPED_TRACE("dialog " + std::to_string(expected.id));
        DialogTemplate d;
        ASSERT_TRUE(readDialogTemplate(module, expected.id, d));
        EXPECT_EQ(d.title, expected.title);
        EXPECT_EQ(d.menu, "");
        EXPECT_EQ(d.windowClass, "");
        // Without this style the reader leaves the font empty and its size 0, so the next two
        // checks would have nothing to compare.
        ASSERT_TRUE(d.style & DS_SETFONT);
        EXPECT_EQ(d.fontSize, expected.fontSize);
        EXPECT_EQ(d.font, expected.font);
        EXPECT_TRUE(sameOrAny(expected.cx, d.cx) && sameOrAny(expected.cy, d.cy)) << d.cx << " x " << d.cy;
        EXPECT_EQ(d.style & expected.set, expected.set) << std::hex << d.style;
        EXPECT_EQ(d.style & expected.clear, 0u) << std::hex << d.style;
        // Catches surplus controls, which the loop below cannot see because it starts from the
        // expected rows.
        EXPECT_EQ(d.items.size(), expected.items.size());
        for (const ExpectedItem& s : expected.items) {
            SCOPED_TRACE("control " + std::to_string(s.id) + " \"" + s.title + "\"");
            const DialogItem* item = findItem(d, s);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->kind, s.kind);
            EXPECT_TRUE(sameOrAny(s.cx, item->cx) && sameOrAny(s.cy, item->cy))
                << "sized " << item->cx << " x " << item->cy;
            // -1 marks a row whose kind is not checked.
            if (s.type >= 0) {
                EXPECT_EQ(static_cast<int>(item->style & kTypeMask), s.type);
            }
            EXPECT_EQ(item->style & s.set, s.set) << std::hex << item->style;
            EXPECT_EQ(item->style & s.clear, 0u) << std::hex << item->style;
        }
    }
    // The add-element dialog's "X" sits between "Add" and "Close".
    DialogTemplate add;
    ASSERT_TRUE(readDialogTemplate(module, IDD_ADD_ELEMENT, add));
    // findItem uses just the id, title and place of these rows; the wildcards leave the place
    // open, since the order of the buttons is what is tested here.
    const DialogItem* plus = findItem(add, {IDC_ADD_ADD, kButton, "Add", kAny, kAny, kAny, kAny, -1});
    const DialogItem* x = findItem(add, {IDC_ADD_TAKE_BACK, kButton, "X", kAny, kAny, kAny, kAny, -1});
    const DialogItem* close = findItem(add, {IDC_ADD_CLOSE, kButton, "Close", kAny, kAny, kAny, kAny, -1});
    ASSERT_TRUE(plus && x && close);
    // Right edge against left edge: the buttons may touch but not overlap. An "Add" at x 10 with
    // width 40 allows an "X" from 50 on.
    EXPECT_LE(plus->x + plus->cx, x->x);
    EXPECT_LE(x->x + x->cx, close->x);
    FreeLibrary(module);
}
