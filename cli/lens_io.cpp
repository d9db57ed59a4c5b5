#include "cli/lens_io.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "plugin/model/lens_file.h"
#include "plugin/model/lens_file_messages.h"
#include "cli/file_replace.h"
#include "cli/input_file.h"
#include "cli/lens_json.h"

namespace {

bool endsWithNoCase(const std::string& text, const std::string& suffix) {
    if (text.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[text.size() - suffix.size() + i]);
        if (std::tolower(c) != suffix[i]) return false;
    }
    return true;
}

// The Lens Editor's wording for a file that was read but is not a preset
// this version takes.
std::string presetReadMessage(const std::string& path, int32_t code) {
    return lensFileProblem(code, LensFileAction::read, path);
}

// A lens of 100 elements is about 60 KB as JSON; a lens file many times
// that size is not one, and is refused before it is read.
constexpr size_t kMostLensFileBytes = 4u << 20;

bool readLensBytes(const std::string& path, std::string& bytes, std::string& error) {
    InputFileRules rules;
    rules.maxBytes = kMostLensFileBytes;
    return readInputFile(path, rules, bytes, error);
}

// Slots the file leaves alone start out as new elements do: the fourth
// colour bytes, which no file carries, are 255.
void prepareEmptyLens(Lens& lens) {
    std::memset(&lens, 0, sizeof lens);
    for (FlareElement& e : lens.elements) e.color1[3] = e.color2[3] = 255;
}

}  // namespace

std::string unknownLensKindMessage(const std::string& path) {
    return path + ": unknown lens file type; name it .bmf (preset file) or .json";
}

LensFileKind lensFileKindOf(const std::string& path) {
    if (endsWithNoCase(path, ".bmf")) return LensFileKind::kPreset;
    if (endsWithNoCase(path, ".json")) return LensFileKind::kJson;
    return LensFileKind::kUnknown;
}

bool loadLensForCommandLine(const std::string& path, Lens& lens, std::string& error, LensLabel* label) {
    std::unique_ptr<Lens> loaded(new Lens);
    prepareEmptyLens(*loaded);
    LensLabel read;
    switch (lensFileKindOf(path)) {
    case LensFileKind::kPreset: {
        std::string bytes;
        if (!readLensBytes(path, bytes, error)) return false;
        const int32_t code =
            decodeLensFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), *loaded, false);
        if (code != kLensFileOk) {
            error = presetReadMessage(path, code);
            return false;
        }
        break;
    }
    case LensFileKind::kJson: {
        std::string text;
        if (!readLensBytes(path, text, error)) return false;
        std::string problem;
        if (!lensFromJson(text, *loaded, problem, &read)) {
            error = path + ": " + problem;
            return false;
        }
        break;
    }
    case LensFileKind::kUnknown:
        error = unknownLensKindMessage(path);
        return false;
    }
    lens = *loaded;
    if (label) *label = read;
    return true;
}

bool saveLensForCommandLine(const std::string& path, const Lens& lens, std::string& error, const LensLabel& label) {
    std::string bytes;
    switch (lensFileKindOf(path)) {
    case LensFileKind::kPreset: {
        // The writer stores each name's length in its slot; the caller's
        // lens stays as it is.
        std::unique_ptr<Lens> copy(new Lens(lens));
        std::vector<uint8_t> encoded;
        if (encodeLensFile(*copy, encoded) != kLensFileOk) {
            error = "cannot write " + path + ": the lens has " + std::to_string(copy->count) + " elements";
            return false;
        }
        bytes.assign(encoded.begin(), encoded.end());
        break;
    }
    case LensFileKind::kJson: bytes = lensToJson(lens, label); break;
    case LensFileKind::kUnknown: error = unknownLensKindMessage(path); return false;
    }
    return replaceFileContent(path, bytes, error);
}
