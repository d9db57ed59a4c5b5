// The module carries the slider's value dialog as the controls open it:
// dialog 131 "Slider Control", 221 x 73 dialog units in 8-point
// "MS Sans Serif", with the fields the dialog procedure fills and reads.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <set>
#include <string>

#include "../../plugin/resources/resource_ids.h"
#include "wine_support.h"

namespace {

// Reads a dialog template (the classic DLGTEMPLATE form that DIALOG
// statements produce).
class TemplateReader {
public:
    explicit TemplateReader(const uint8_t* p) : p_(p) {}
    uint16_t word() {
        uint16_t v;
        std::memcpy(&v, p_, 2);
        p_ += 2;
        return v;
    }
    uint32_t dword() { return word() | static_cast<uint32_t>(word()) << 16; }
    // A string, or 0xFFFF and an ordinal (returned as "#n").
    std::string text() {
        std::string s;
        uint16_t c = word();
        if (c == 0xFFFF) return "#" + std::to_string(word());
        for (; c != 0; c = word()) s += static_cast<char>(c);
        return s;
    }
    void alignToDword(const uint8_t* start) {
        while ((p_ - start) % 4) ++p_;
    }

private:
    const uint8_t* p_;
};

}  // namespace

TEST(ControlsResources, SliderValueDialogHasItsCaptionSizeFontAndFields) {
    HMODULE module = LoadLibraryA(pluginPathUnderTest().c_str());
    ASSERT_NE(module, nullptr);
    HRSRC info = FindResourceExA(module, reinterpret_cast<LPCSTR>(RT_DIALOG), MAKEINTRESOURCEA(IDD_SLIDER_VALUE),
                                 MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    ASSERT_NE(info, nullptr) << "no dialog " << IDD_SLIDER_VALUE;
    const auto* start = static_cast<const uint8_t*>(LockResource(LoadResource(module, info)));
    TemplateReader r(start);
    const uint32_t style = r.dword();
    r.dword();  // extended style
    const uint16_t items = r.word();
    r.word();  // x
    r.word();  // y
    EXPECT_EQ(r.word(), 221);
    EXPECT_EQ(r.word(), 73);
    EXPECT_EQ(r.text(), "");  // no menu
    EXPECT_EQ(r.text(), "");  // the standard dialog class
    EXPECT_EQ(r.text(), "Slider Control");
    ASSERT_TRUE(style & DS_SETFONT);
    EXPECT_EQ(r.word(), 8);
    EXPECT_EQ(r.text(), "MS Sans Serif");

    std::set<std::string> statics;
    std::set<int> ids;
    int edits = 0;
    for (int i = 0; i < items; ++i) {
        r.alignToDword(start);
        r.dword();  // style
        r.dword();  // extended style
        for (int k = 0; k < 4; ++k) r.word();
        const int id = static_cast<int16_t>(r.word());
        const std::string kind = r.text();
        const std::string title = r.text();
        const uint16_t extra = r.word();
        for (int k = 0; k < extra / 2; ++k) r.word();
        ids.insert(id);
        if (kind == "#130" && id == -1) statics.insert(title);  // static text
        if (kind == "#129" && id == IDC_SLIDER_VALUE) ++edits;   // edit field
    }
    EXPECT_EQ(statics, (std::set<std::string>{"Minimum value:", "Maximum value:", "Value:"}));
    EXPECT_EQ(edits, 1);
    for (int id : {IDC_SLIDER_TITLE, IDC_SLIDER_MINIMUM, IDC_SLIDER_MAXIMUM, IDC_SLIDER_VALUE, IDOK, IDCANCEL}) {
        EXPECT_TRUE(ids.count(id)) << "no control " << id;
    }
    FreeLibrary(module);
}
