// Lens files for the command line: .bmf preset files and their JSON form,
// told apart by the extension.
#pragma once

#include <string>

#include "plugin/model/flare_records.h"
#include "cli/lens_json.h"

enum class LensFileKind { kPreset, kJson, kUnknown };

// .bmf or .json, in any letter case.
LensFileKind lensFileKindOf(const std::string& path);

// What to say of a lens file name of neither kind.
std::string unknownLensKindMessage(const std::string& path);

// Reads a lens from a .bmf or .json file (by extension) into `lens`; on
// failure `lens` is unchanged and `error` says what went wrong. A JSON
// file's name and description go to `label` (a preset file has none).
bool loadLensForCommandLine(const std::string& path, Lens& lens, std::string& error, LensLabel* label = nullptr);

// Writes elements 0..count-1 of `lens` to a .bmf or .json file (by
// extension), replacing it only once the new content is complete. JSON
// keeps the label; a preset file has no room for it.
bool saveLensForCommandLine(const std::string& path, const Lens& lens, std::string& error,
                            const LensLabel& label = LensLabel{});
