// The designed lenses as they ship: every preset reads, writes back to the
// same bytes in both forms, stays within what the Lens Editor can set, adds
// light to a black picture, and is found by its name.
#include "cli/preset_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "cli/exit_codes.h"
#include "cli/lens_io.h"
#include "cli/lens_json.h"
#include "plugin/model/element_defaults.h"
#include "plugin/model/filter_parameters.h"
#include "plugin/model/lens_file.h"
#include "plugin/model/parameter_panel_table.h"
#include "pluginhost/plugin_host.h"
#include "pluginhost/plugin_module.h"
#include "tests/cli/command_runner.h"

namespace {

std::vector<std::string> presetFiles() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(BEAMFORGE_PRESET_SOURCE_DIR))
        if (entry.path().extension() == ".json") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The file name a preset of this name is kept under: "Midday Sun" -> "midday-sun".
std::string fileStemOf(const std::string& name) {
    std::string stem;
    for (unsigned char c : name) {
        if (std::isalnum(c)) stem += static_cast<char>(std::tolower(c));
        else if (!stem.empty() && stem.back() != '-') stem += '-';
    }
    while (!stem.empty() && stem.back() == '-') stem.pop_back();
    return stem;
}

// Every value is one the Lens Editor's panel can make: the fields of the
// sliders, colour boxes and check boxes the type shows within their ranges,
// every other field as a new element of the type has it.
void expectEditorCanMake(const FlareElement& e) {
    const PanelLayout* layout = findPanelLayout(e.type);
    ASSERT_NE(layout, nullptr) << "type " << e.type << " has no panel in the Lens Editor";
    FlareElement fresh;
    std::memset(&fresh, 0, sizeof fresh);
    setDefaultElement(e.type, fresh);
    for (int slot = 0; slot < kPanelSlotCount; ++slot) {
        const PanelSlot& control = kPanelSlots[slot];
        const double value = fieldNumber(e, control.field);
        if (layout->sliderLabels[slot]) {
            EXPECT_GE(value, control.minimum) << layout->sliderLabels[slot];
            EXPECT_LE(value, control.maximum) << layout->sliderLabels[slot];
        } else {
            EXPECT_EQ(value, fieldNumber(fresh, control.field)) << elementField(control.field).name << " has no slider";
        }
    }
    if (!layout->colorLabels[0]) {
        EXPECT_EQ(0, std::memcmp(e.color1, fresh.color1, 3)) << "color1 has no colour box";
    }
    if (!layout->colorLabels[1]) {
        EXPECT_EQ(0, std::memcmp(e.color2, fresh.color2, 3)) << "color2 has no colour box";
    }
    if (!layout->anamorphicShown) {
        EXPECT_EQ(e.anamorphic, fresh.anamorphic) << "no Anamorphic box";
    }
    if (!layout->optionText) {
        EXPECT_EQ(e.option, fresh.option) << "no option box";
    }
    EXPECT_LE(e.anamorphic, 1);
    EXPECT_LE(e.option, 1);
    EXPECT_EQ(e.enabled, 1);
    EXPECT_EQ(e.extraA, fresh.extraA);
    EXPECT_EQ(e.extraB, fresh.extraB);
    EXPECT_EQ(e.extraCount, fresh.extraCount);
}

// The brightest byte the lens leaves on a black 320 x 240 picture, flare
// centre where the preset sheet puts it.
int brightestOnBlack(PluginEntryProc entry, const Lens& lens) {
    PluginHost host(entry);
    HostImage image;
    image.width = 320;
    image.height = 240;
    image.pixels.assign(320 * 240 * 3, 0);
    host.setImage(std::move(image));
    if (host.call(filterSelectorParameters) != 0) return -1;
    FilterParameters& parameters = *static_cast<FilterParameters*>(host.parameters());
    parameters.showDialog = 0;
    parameters.centerFracX = 0.3f;
    parameters.centerFracY = 0.3f;
    parameters.lens = lens;
    if (host.runFilter(false) != 0) return -1;
    const std::vector<uint8_t>& pixels = host.image().pixels;
    return *std::max_element(pixels.begin(), pixels.end());
}

TEST(PresetLibraryTest, EveryPresetReadsWritesBackAndLightsABlackPicture) {
    const std::vector<std::string> files = presetFiles();
    ASSERT_FALSE(files.empty());
    PluginModule module = loadPluginModule(defaultPluginPath());
    ASSERT_NE(module.entry, nullptr) << module.error;
    std::set<std::string> keys;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        std::unique_ptr<Lens> lens(new Lens);
        LensLabel label;
        std::string error;
        ASSERT_TRUE(loadLensForCommandLine(file, *lens, error, &label)) << error;

        EXPECT_FALSE(label.name.empty());
        EXPECT_TRUE(keys.insert(presetKey(label.name)).second) << "a second preset named " << label.name;
        EXPECT_EQ(std::filesystem::path(file).stem().string(), fileStemOf(label.name));
        EXPECT_FALSE(label.description.empty());
        EXPECT_EQ(label.description.find('\n'), std::string::npos);

        // The JSON is the form the command writes; the preset file form
        // reads back to the same bytes.
        EXPECT_EQ(lensToJson(*lens, label), fileText(file));
        std::vector<uint8_t> bytes, again;
        std::unique_ptr<Lens> copy(new Lens(*lens)), decoded(new Lens(*lens));
        ASSERT_EQ(encodeLensFile(*copy, bytes), kLensFileOk);
        ASSERT_EQ(decodeLensFile(bytes.data(), bytes.size(), *decoded, false), kLensFileOk);
        ASSERT_EQ(encodeLensFile(*decoded, again), kLensFileOk);
        EXPECT_EQ(bytes, again);

        ASSERT_GE(lens->count, 1);
        for (int i = 0; i < lens->count; ++i) {
            SCOPED_TRACE("element " + std::to_string(i));
            expectEditorCanMake(lens->elements[i]);
        }
        EXPECT_GE(brightestOnBlack(module.entry, *lens), 128);
    }
    unloadPluginModule(module);
}

TEST(PresetLibraryTest, PresetsAreFoundByNameAndAnUnknownNameGetsSuggestions) {
    const PresetLibrary library = readPresetLibrary(BEAMFORGE_PRESET_SOURCE_DIR);
    EXPECT_TRUE(library.problems.empty());
    ASSERT_FALSE(library.presets.empty());
    const Preset& first = library.presets.front();
    ASSERT_NE(findPreset(library, fileStemOf(first.name)), nullptr);
    EXPECT_EQ(findPreset(library, fileStemOf(first.name))->name, first.name);
    EXPECT_EQ(findPreset(library, "no such lens at all"), nullptr);
    std::string typo = first.name;
    typo.erase(1, 1);
    const std::vector<std::string> closest = closestPresetNames(library, typo, 3);
    ASSERT_FALSE(closest.empty());
    EXPECT_LE(closest.size(), 3u);
    EXPECT_EQ(closest.front(), first.name);

    // The command itself, with the presets the build put beside it.
    const CommandResult shown = runBeamforge({"lens", "show", first.name});
    EXPECT_EQ(shown.code, kExitOk) << shown.err;
    EXPECT_EQ(shown.out.rfind(first.name + "\n" + first.description + "\n", 0), 0u) << shown.out;
    const CommandResult listed = runBeamforge({"lens", "list"});
    EXPECT_EQ(listed.code, kExitOk) << listed.err;
    for (const Preset& preset : library.presets)
        EXPECT_NE(listed.out.find(preset.description), std::string::npos) << preset.name;
    const CommandResult unknown = runBeamforge({"render", "--lens", typo, "out.png"});
    EXPECT_EQ(unknown.code, kExitUsage);
    EXPECT_NE(unknown.err.find("did you mean \"" + first.name + "\""), std::string::npos) << unknown.err;
    EXPECT_FALSE(std::filesystem::exists("out.png"));
}

}  // namespace
