// Shared by the lens file tests: a fresh temporary folder per test, file
// helpers, and a lens that holds every element type with awkward values.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "plugin/model/element_defaults.h"
#include "plugin/model/element_types.h"
#include "plugin/model/flare_records.h"

class LensTestFolder {
public:
    LensTestFolder() {
        std::string pattern = ::testing::TempDir() + "lens-test-XXXXXX";
        if (char* made = mkdtemp(pattern.data())) path_ = made;
        EXPECT_FALSE(path_.empty()) << "cannot create a temporary folder from " << pattern;
    }
    ~LensTestFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    LensTestFolder(const LensTestFolder&) = delete;
    LensTestFolder& operator=(const LensTestFolder&) = delete;

    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // Names of everything in the folder, sorted.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string path_;
};

inline std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void setName(FlareElement& e, const char* text, char slot = 'p') {
    std::memset(e.name, 0, sizeof e.name);
    e.name[0] = slot;
    std::memcpy(e.name + 1, text, std::strlen(text));
}

inline float floatFromBits(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The nineteen types, two unassigned codes and a negative one, each with
// values no default has: fractions without a short decimal form, the
// smallest and largest floats, negative zero, extreme 16-bit values,
// disabled elements, empty, full-length and Windows-1252 names.
inline void makeEveryTypeLens(Lens& lens) {
    std::memset(&lens, 0, sizeof lens);
    std::vector<int16_t> codes;
    for (const ElementTypeInfo& info : kElementTypes) codes.push_back(info.code);
    codes.push_back(7);
    codes.push_back(21);
    codes.push_back(-3);
    const float odd[] = {1.0f / 3.0f, 0.1f, -0.0f, floatFromBits(1), 3.4028235e38f, -1e-7f, 16777216.0f};
    for (size_t i = 0; i < codes.size(); ++i) {
        FlareElement& e = lens.elements[i];
        setDefaultElement(codes[i], e);
        e.brightness = odd[i % 7];
        e.scale = 0.37f + static_cast<float>(i) * 0.01f;
        e.angle = -90.0f + static_cast<float>(i) / 7.0f;
        e.extraA = odd[(i + 3) % 7];
        e.count = static_cast<int16_t>(i % 2 ? -32768 : 32767);
        e.seed1 = static_cast<int16_t>(-static_cast<int>(i));
        e.anamorphic = static_cast<uint8_t>(i % 2);
        e.option = static_cast<uint8_t>(i * 13);
        e.enabled = static_cast<uint8_t>(i % 3 != 0);
        e.color2[0] = static_cast<uint8_t>(i * 11);
    }
    setName(lens.elements[1], "");
    setName(lens.elements[2], std::string(62, 'x').c_str());
    setName(lens.elements[3], "Caf\xE9 \x80 \x81 Bl\xFCte");  // Windows-1252: é, €, an undefined byte, ü
    lens.count = static_cast<int32_t>(codes.size());
}
