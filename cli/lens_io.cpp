#include "lens_io.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "../plugin/model/lens_file.h"
#include "../plugin/model/lens_file_messages.h"
#include "lens_json.h"

namespace {

bool endsWithNoCase(const std::string& text, const std::string& suffix) {
    if (text.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[text.size() - suffix.size() + i]);
        if (std::tolower(c) != suffix[i]) return false;
    }
    return true;
}

std::string unknownKindMessage(const std::string& path) {
    return path + ": unknown lens file type; name it .bmf (preset file) or .json";
}

// The Lens Editor's wording; a file that cannot be read also names the
// system's reason.
std::string presetReadMessage(const std::string& path, int32_t code, int errorNumber) {
    if (code == kLensFileCannotOpen) return "cannot read " + path + ": " + std::strerror(errorNumber);
    return lensFileProblem(code, LensFileAction::read, path);
}

bool readTextFile(const std::string& path, std::string& text, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    text.clear();
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, got);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        error = "cannot read " + path + ": a read error occurred";
        return false;
    }
    return true;
}

// Slots the file leaves alone start out as new elements do: the fourth
// colour bytes, which no file carries, are 255.
void prepareEmptyLens(Lens& lens) {
    std::memset(&lens, 0, sizeof lens);
    for (FlareElement& e : lens.elements) e.color1[3] = e.color2[3] = 255;
}

}  // namespace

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
        errno = 0;
        const int32_t code = readLensFile(path.c_str(), *loaded, false);
        if (code != kLensFileOk) {
            error = presetReadMessage(path, code, errno);
            return false;
        }
        break;
    }
    case LensFileKind::kJson: {
        std::string text;
        if (!readTextFile(path, text, error)) return false;
        std::string problem;
        if (!lensFromJson(text, *loaded, problem, &read)) {
            error = path + ": " + problem;
            return false;
        }
        break;
    }
    case LensFileKind::kUnknown:
        error = unknownKindMessage(path);
        return false;
    }
    lens = *loaded;
    if (label) *label = read;
    return true;
}

bool saveLensForCommandLine(const std::string& path, const Lens& lens, std::string& error, const LensLabel& label) {
    const std::string cannotWrite = lensFileProblem(kLensFileCannotOpen, LensFileAction::write, path);
    switch (lensFileKindOf(path)) {
    case LensFileKind::kPreset: {
        // The writer stores each name's length in its slot; the caller's
        // lens stays as it is.
        std::unique_ptr<Lens> copy(new Lens(lens));
        if (copy->count < 0 || copy->count > kMaxLensElements) {
            error = "cannot write " + path + ": the lens has " + std::to_string(copy->count) + " elements";
            return false;
        }
        if (writeLensFile(path.c_str(), *copy) != kLensFileOk) {
            error = cannotWrite;
            return false;
        }
        return true;
    }
    case LensFileKind::kJson: {
        const std::string text = lensToJson(lens, label);
        if (writeFileReplacing(path.c_str(), text.data(), text.size()) != kLensFileOk) {
            error = cannotWrite;
            return false;
        }
        return true;
    }
    case LensFileKind::kUnknown:
        break;
    }
    error = unknownKindMessage(path);
    return false;
}
