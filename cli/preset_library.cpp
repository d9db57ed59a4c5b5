/*
 * Loads the lenses of a folder into a list, finds one by a loosely typed name, and turns a command
 * argument into a lens. Sorting, lookup and suggestions all compare presetKey forms, so case,
 * spaces and punctuation do not count. A lens that fails to load is noted in `problems` and the
 * rest are still read.
 */
#include "cli/preset_library.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <system_error>

#include "cli/exit_codes.h"
#include "cli/lens_io.h"
#include "cli/listed_text.h"
#include "cli/preset_folder.h"

namespace {

size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // One row of the distance table is enough: the old value is saved before it is
            // overwritten, since the next column needs it as its diagonal.
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

PresetLibrary readPresetLibrary(const std::string& folder) {
    PresetLibrary library;
    library.folder = folder;
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension() == ".json") files.push_back(it->path());
    }
    // An error midway also ends the loop, and the files found so far are then not loaded.
    if (error) {
        library.problems.push_back("cannot list the preset folder " + folder + ": " + error.message());
        return library;
    }
    for (const std::filesystem::path& file : files) {
        Preset preset;
        preset.file = file.string();
        std::shared_ptr<Lens> lens(new Lens);
        std::string problem;
        if (!loadLensForCommandLine(preset.file, *lens, problem, &preset.label)) {
            library.problems.push_back(problem);
            continue;
        }
        preset.lens = std::move(lens);
        // Without a name in its label, halo.json is listed as "halo".
        preset.name = preset.label.name.empty() ? file.stem().string() : preset.label.name;
        preset.description = preset.label.description;
        library.presets.push_back(std::move(preset));
    }
    // Directories are listed in no fixed order. Presets with equal keys may end up either way
    // round, and findPreset returns the first.
    std::sort(library.presets.begin(), library.presets.end(),
              [](const Preset& a, const Preset& b) { return presetKey(a.name) < presetKey(b.name); });
    return library;
}

PresetLibrary readInstalledPresetLibrary() {
    const std::string folder = findPresetFolder();
    if (!folder.empty()) return readPresetLibrary(folder);
    PresetLibrary library;
    std::string looked;
    for (const std::string& candidate : presetFolderCandidates()) looked += (looked.empty() ? "" : ", ") + candidate;
    library.problems.push_back("no preset folder found (looked in " + looked +
                               "); reinstall beamforge, or name a lens file (.bmf or .json)");
    return library;
}

std::string presetLibraryProblem(const PresetLibrary& library) {
    return library.problems.empty() ? "the preset folder " + library.folder + " holds no presets"
                                    : library.problems.front();
}

// "Blue Streak-2" gives "bluestreak2"; a name of punctuation alone gives an empty key.
std::string presetKey(const std::string& name) {
    std::string key;
    for (unsigned char c : name) {
        if (std::isalnum(c)) key += static_cast<char>(std::tolower(c));
    }
    return key;
}

const Preset* findPreset(const PresetLibrary& library, const std::string& name) {
    const std::string key = presetKey(name);
    // An empty key would otherwise match a preset whose own key is empty.
    if (key.empty()) return nullptr;
    for (const Preset& preset : library.presets) {
        if (presetKey(preset.name) == key) return &preset;
    }
    return nullptr;
}

std::vector<std::string> closestPresetNames(const PresetLibrary& library, const std::string& name, size_t most) {
    const std::string key = presetKey(name);
    std::vector<std::pair<size_t, std::string>> ranked;
    for (const Preset& preset : library.presets) {
        const std::string other = presetKey(preset.name);
        // A name that contains the typed word is as close as a one-letter slip.
        const size_t distance = (!key.empty() && other.find(key) != std::string::npos) ? 1 : editDistance(key, other);
        ranked.emplace_back(distance, preset.name);
    }
    // Stable, so equally close names keep the library's order.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Names much farther than the nearest one are no help.
    std::vector<std::string> names;
    // Distances 1, 3 and 4 give two names, as 4 exceeds 1 + 2. The size test comes first, so an
    // empty library never reads ranked[0].
    for (size_t i = 0; i < ranked.size() && i < most && ranked[i].first <= ranked[0].first + 2; ++i)
        names.push_back(ranked[i].second);
    return names;
}

// A dot or slash anywhere decides it: "wide 2.0" is taken as a file, while "wide 20" reaches a
// preset of the same key.
bool namesLensFile(const std::string& argument) {
    return argument.find_first_of("./\\") != std::string::npos;
}

int loadLensArgument(const std::string& argument, Lens& lens, std::string& error, LensLabel* label) {
    if (namesLensFile(argument)) {
        // An unknown extension is a usage error; a known kind that fails to load is bad input.
        if (lensFileKindOf(argument) == LensFileKind::kUnknown) {
            error = unknownLensKindMessage(argument);
            return kExitUsage;
        }
        return loadLensForCommandLine(argument, lens, error, label) ? kExitOk : kExitBadInput;
    }
    const PresetLibrary library = readInstalledPresetLibrary();
    const Preset* preset = findPreset(library, argument);
    if (!preset) {
        if (library.presets.empty()) {
            error = "\"" + argument + "\" is neither a lens file nor a preset: " + presetLibraryProblem(library);
        } else {
            error = "\"" + argument + "\" is neither a lens file nor a preset; did you mean " +
                    listedText(closestPresetNames(library, argument, 3), "\"", " or ") +
                    "? (beamforge lens list shows them all; a lens file needs its .bmf or .json extension)";
        }
        return kExitUsage;
    }
    // Copied, because the library holding the preset ends with this function.
    lens = *preset->lens;
    if (label) *label = preset->label;
    return kExitOk;
}
