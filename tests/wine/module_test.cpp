// The built module as a host sees it: it loads, exports ENTRYPOINT by that
// plain name, and carries the property list and resources hosts read.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "plugin/model/filter_parameters.h"
#include "plugin/resources/resource_ids.h"
#include "pluginhost/plugin_host.h"
#include "pluginhost/plugin_module.h"
#include "tests/wine/wine_support.h"

namespace {

// Loads the module anew for each test. If SetUp fails its assertion, GoogleTest skips the test
// body but still calls TearDown, which is why that checks the handle.
class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        module_ = LoadLibraryA(pluginPathUnderTest().c_str());
        ASSERT_NE(module_, nullptr) << "cannot load " << pluginPathUnderTest();
    }
    void TearDown() override {
        if (module_) FreeLibrary(module_);
    }
    // Returns a copy, so the bytes do not depend on the module staying loaded. A resource missing
    // in this exact language gives an empty vector, which callers must check before reading a
    // header from it.
    std::vector<uint8_t> resourceBytes(const char* type, int id) {
        HRSRC info = FindResourceExA(module_, type, MAKEINTRESOURCEA(id), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
        if (!info) return {};
        HGLOBAL loaded = LoadResource(module_, info);
        const uint8_t* p = static_cast<const uint8_t*>(LockResource(loaded));
        return std::vector<uint8_t>(p, p + SizeofResource(module_, info));
    }
    HMODULE module_ = nullptr;
};

// Lowest byte first: 7 is stored as 07 00 00 00.
void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The first character goes into the highest byte, and put32 then writes the lowest byte first, so
// "8BIM" lies in memory as "MIB8".
void putCode(std::vector<uint8_t>& b, const char* code) {
    put32(b, static_cast<uint32_t>(code[0]) << 24 | static_cast<uint32_t>(code[1]) << 16 |
                 static_cast<uint32_t>(code[2]) << 8 | static_cast<uint32_t>(code[3]));
}

// Writes one property: the vendor code, the key, a zero id, the length and the data. The stored
// length includes the zero padding to a multiple of 4: 11 bytes of data give a length of 12 and
// one zero byte.
void putProperty(std::vector<uint8_t>& b, const char* key, const std::vector<uint8_t>& data) {
    putCode(b, "8BIM");
    putCode(b, key);
    put32(b, 0);
    const size_t padded = (data.size() + 3) / 4 * 4;
    put32(b, static_cast<uint32_t>(padded));
    b.insert(b.end(), data.begin(), data.end());
    b.resize(b.size() + padded - data.size(), 0);
}

// One length byte, then the text without a terminator, so text may have at most 255 characters.
// "Corvane Beamforge" gives 17 and 17 characters, 18 bytes in all, which putProperty pads to 20.
std::vector<uint8_t> pascalString(const char* text) {
    std::vector<uint8_t> d{static_cast<uint8_t>(std::strlen(text))};
    d.insert(d.end(), text, text + std::strlen(text));
    return d;
}

// The property list, byte for byte, built here from its description.
std::vector<uint8_t> expectedPropertyList(const char* codeKey) {
    std::vector<uint8_t> b{1, 0};
    put32(b, 0);
    // The number of properties that follow; it must change together with the putProperty calls
    // below.
    put32(b, 7);
    std::vector<uint8_t> kind;
    putCode(kind, "8BFM");
    putProperty(b, "kind", kind);
    putProperty(b, "name", pascalString("Beamforge     "));
    putProperty(b, "catg", pascalString("Corvane Beamforge"));
    std::vector<uint8_t> vers;
    put32(vers, 0x00040000);
    putProperty(b, "vers", vers);
    const char entry[] = "ENTRYPOINT";
    // sizeof counts the terminating zero, so the name is stored as a C string of 11 bytes.
    putProperty(b, codeKey, std::vector<uint8_t>(entry, entry + sizeof entry));
    putProperty(b, "mode", {0x5F, 0xC0, 0x00, 0x00});
    std::vector<uint8_t> fici;
    // Seven entries of 4 bytes make 28, so no padding is added.
    for (int i = 0; i < 7; ++i) fici.insert(fici.end(), {1, 1, 1, 0});
    putProperty(b, "fici", fici);
    return b;
}

struct BitmapShape {
    int id, width, height, bits;
};

}  // namespace

TEST_F(ModuleTest, ExportsEntryPointByItsPlainName) {
    // GetProcAddress matches the exact name. A 32-bit build can decorate exports with a leading
    // underscore or with @ and the size of the arguments, and such a name must not be present.
    EXPECT_NE(GetProcAddress(module_, "ENTRYPOINT"), nullptr);
    EXPECT_EQ(GetProcAddress(module_, "_ENTRYPOINT"), nullptr);
    EXPECT_EQ(GetProcAddress(module_, "ENTRYPOINT@16"), nullptr);
}

TEST_F(ModuleTest, PropertyListHasExactlyTheDescribedBytes) {
#if defined(_WIN64)
    // The test's own bitness picks the key, since a process can only load code modules of its own
    // bitness.
    const char* codeKey = "8664";
#else
    const char* codeKey = "wx86";
#endif
    const std::vector<uint8_t> pipl = resourceBytes("PIPL", IDR_PIPL);
    ASSERT_FALSE(pipl.empty()) << "no PIPL 16000 resource in English (United States)";
    EXPECT_EQ(pipl, expectedPropertyList(codeKey));
}

TEST_F(ModuleTest, BitmapsAndCursorHaveTheirSizesAndDepths) {
    const BitmapShape shapes[] = {{IDB_EDITOR_BUTTON_16, 28, 26, 4},
                                  {IDB_EDITOR_BUTTON_256, 28, 26, 8},
                                  {IDB_EDITOR_PICTURE_1052, 32, 24, 4},
                                  {IDB_EDITOR_PICTURE_1093, 32, 24, 4},
                                  {IDB_ABOUT, 317, 317, 24}};
    for (const BitmapShape& s : shapes) {
        // A bitmap resource has no file header; it begins directly with the BITMAPINFOHEADER. The
        // size check comes first so that the copy cannot read past the bytes.
        const std::vector<uint8_t> bytes = resourceBytes(reinterpret_cast<const char*>(RT_BITMAP), s.id);
        ASSERT_GE(bytes.size(), sizeof(BITMAPINFOHEADER)) << "bitmap " << s.id;
        BITMAPINFOHEADER header;
        std::memcpy(&header, bytes.data(), sizeof header);
        EXPECT_EQ(header.biWidth, s.width) << "bitmap " << s.id;
        EXPECT_EQ(header.biHeight, s.height) << "bitmap " << s.id;
        EXPECT_EQ(header.biBitCount, s.bits) << "bitmap " << s.id;
    }
    // The About picture: 2834 pixels per metre, its pixels right after the
    // 40-byte header (no colour table), rows padded to 4 bytes.
    const std::vector<uint8_t> about = resourceBytes(reinterpret_cast<const char*>(RT_BITMAP), IDB_ABOUT);
    ASSERT_GE(about.size(), sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER aboutHeader;
    std::memcpy(&aboutHeader, about.data(), sizeof aboutHeader);
    EXPECT_EQ(aboutHeader.biSize, 40u);
    EXPECT_EQ(aboutHeader.biXPelsPerMeter, 2834);
    EXPECT_EQ(aboutHeader.biYPelsPerMeter, 2834);
    EXPECT_EQ(aboutHeader.biClrUsed, 0u);
    // A row takes 317 * 3 = 951 bytes, padded to 952; 317 rows and the header make 301824 bytes.
    EXPECT_EQ(about.size(), 40u + 317u * ((317u * 3 + 3) / 4 * 4));
    // A cursor resource starts with its hot spot, then the image.
    const std::vector<uint8_t> cursor = resourceBytes(reinterpret_cast<const char*>(RT_CURSOR), 1);
    ASSERT_GE(cursor.size(), 4 + sizeof(BITMAPINFOHEADER));
    int16_t hotspot[2];
    std::memcpy(hotspot, cursor.data(), 4);
    EXPECT_EQ(hotspot[0], 0);
    EXPECT_EQ(hotspot[1], 0);
    BITMAPINFOHEADER header;
    std::memcpy(&header, cursor.data() + 4, sizeof header);
    EXPECT_EQ(header.biWidth, 32);
    EXPECT_EQ(header.biHeight, 64);  // colour and mask halves
    EXPECT_EQ(header.biBitCount, 1);
    // LoadCursorA looks up the cursor group by its id, while the bytes above came from the single
    // image numbered 1.
    EXPECT_NE(LoadCursorA(module_, MAKEINTRESOURCEA(IDC_DRAG_CURSOR)), nullptr);
}

TEST(ModuleRun, WholeRunThroughTheModuleAnswersLikeTheNativeBuild) {
    PluginModule module = loadPluginModule(pluginPathUnderTest());
    ASSERT_NE(module.entry, nullptr) << module.error;
    {
        // The inner scope ends the host before the module whose entry point it was given is
        // unloaded.
        PluginHost host(module.entry);
        HostImage image;
        image.width = 70;
        image.height = 50;
        image.planes = 4;
        // Fills all 14000 bytes with a repeating pattern that wraps at 256: byte 37 is 259 - 256 =
        // 3.
        for (int i = 0; i < 70 * 50 * 4; ++i) image.pixels.push_back(static_cast<uint8_t>(i * 7));
        host.setImage(image);
        EXPECT_EQ(host.call(filterSelectorParameters), 0);
        ASSERT_NE(host.parameters(), nullptr);
        // A selector the filter does not accept must come back as an error code. The call sits
        // between the parameters step and the run, so it also must not spoil the run that follows.
        EXPECT_EQ(host.call(6), filterBadParameters);
        // The dialog is due and the host cannot display pixels: the run
        // stops with 1, showing nothing, and the dialog stays due.
        host.services.displayPixels = false;
        EXPECT_EQ(host.runFilter(false), 1);
        EXPECT_EQ(static_cast<FilterParameters*>(host.parameters())->showDialog, 1);
    }
    unloadPluginModule(module);
}
