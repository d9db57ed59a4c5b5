// The library of designed lenses: one JSON file per preset (its name, a
// one-line description and the lens) in the preset folder, with the .bmf
// form of each beside it for the Lens Editor's Load... command.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plugin/model/flare_records.h"
#include "cli/lens_json.h"

struct Preset {
    std::string name, description;
    std::string file;  // its JSON file
    // The lens and label as read from the file, once, for whoever uses the
    // preset (the label's name may be empty where `name` is the file's).
    std::shared_ptr<const Lens> lens;
    LensLabel label;
};

struct PresetLibrary {
    std::string folder;
    std::vector<Preset> presets;        // sorted by name
    std::vector<std::string> problems;  // files that could not be read, and why
};

// Reads every .json file in `folder`. A file that cannot be read is named
// in `problems` and left out; a preset without a name is listed under its
// file name.
PresetLibrary readPresetLibrary(const std::string& folder);

// The library of the preset folder this program finds (preset_folder.h);
// an empty library with a problem saying where it looked when there is none.
PresetLibrary readInstalledPresetLibrary();

// Why a library that holds no presets (or has problems) has none to give:
// its first problem, or that its folder is empty.
std::string presetLibraryProblem(const PresetLibrary& library);

// A name reduced to its lower-case letters and digits, the form names are
// matched in: "Midday Sun", "midday-sun" and "MIDDAY_SUN" are one name.
std::string presetKey(const std::string& name);

// The preset of that name (in any of the forms above), or nullptr.
const Preset* findPreset(const PresetLibrary& library, const std::string& name);

// Up to `most` preset names nearest to `name` by edit distance, nearest
// first, leaving out those much farther than the nearest.
std::vector<std::string> closestPresetNames(const PresetLibrary& library, const std::string& name, size_t most);

// An argument that names a file rather than a preset: it has an extension
// or a folder in it. Preset names have neither.
bool namesLensFile(const std::string& argument);

// Reads the lens an argument names: a .bmf or .json file, or a preset by its
// name. Returns an exit code (exit_codes.h): kExitOk, kExitUsage for a name
// that is neither a file nor a preset (with the closest names suggested),
// kExitBadInput for a file that cannot be read. On failure `lens` is
// unchanged and `error` says what went wrong.
int loadLensArgument(const std::string& argument, Lens& lens, std::string& error, LensLabel* label = nullptr);
