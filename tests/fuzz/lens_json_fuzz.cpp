// libFuzzer target for the lens JSON reader (`lens convert`, `render
// --lens`). Each input is taken as the text of a JSON lens. Whatever the
// text, the reader must not crash or throw; a refusal must leave the lens
// as it was and say where (a field path such as "elements[2].count", or a
// line and column); an acceptance must give a lens that the preset writer
// turns into a file the reader accepts, that converts back to the same
// JSON (with every element enabled: the file keeps no such flag), and
// whose JSON reads back as the same lens.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli/lens_json.h"
#include "plugin/model/lens_file.h"

namespace {

void check(bool condition, const char* what, const std::string& detail = {}) {
    if (!condition) {
        std::fprintf(stderr, "lens_json_fuzz: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
        std::abort();
    }
}

constexpr uint8_t kFill = 0x5A;

// A refusal names the place: a field path or the top level, or a line and column.
bool saysWhere(const std::string& error) {
    if (error.find(" at line ") != std::string::npos && error.find(", column ") != std::string::npos) return true;
    for (const char* start : {"the top level: ", "elements: ", "elements[", "count: ", "name: ", "description: "}) {
        if (error.rfind(start, 0) == 0) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Lens* lens = new Lens;
    static Lens* before = new Lens;
    static Lens* again = new Lens;
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::memset(lens, kFill, sizeof *lens);
    lens->count = 3;
    *before = *lens;
    std::string error;
    LensLabel label;
    if (!lensFromJson(text, *lens, error, &label)) {
        check(std::memcmp(lens, before, sizeof *lens) == 0, "a refused text changed the lens");
        check(saysWhere(error), "a refusal does not say where", error);
        return 0;
    }
    check(lens->count >= 0 && lens->count <= kMaxLensElements, "accepted a count outside 0..100");
    const std::string json = lensToJson(*lens);

    // Through a preset file and back: the same JSON. A preset file keeps no
    // enabled flag (every loaded element is enabled; the command says so
    // when it writes disabled ones), so that is compared as enabled.
    Lens* enabled = new Lens(*lens);
    for (int32_t i = 0; i < enabled->count; ++i) enabled->elements[i].enabled = 1;
    const std::string enabledJson = lensToJson(*enabled);
    std::vector<uint8_t> bytes;
    check(encodeLensFile(*enabled, bytes) == kLensFileOk, "the writer refuses an accepted lens");
    delete enabled;
    std::memset(again, 0, sizeof *again);
    check(decodeLensFile(bytes.data(), bytes.size(), *again, false) == kLensFileOk,
          "the reader refuses what the writer made of an accepted lens");
    check(lensToJson(*again) == enabledJson, "a lens through a preset file converts back to different JSON",
          enabledJson);

    // The JSON form reads back as the same lens.
    std::memset(again, kFill, sizeof *again);
    std::string secondError;
    check(lensFromJson(json, *again, secondError), "the JSON of an accepted lens is refused", secondError);
    check(lensToJson(*again) == json, "the JSON of an accepted lens reads back different", json);

    // A preset's name and description come back as they were.
    const std::string labelled = lensToJson(*lens, label);
    LensLabel labelAgain;
    check(lensFromJson(labelled, *again, secondError, &labelAgain), "the JSON of a labelled lens is refused", secondError);
    check(labelAgain.name == label.name && labelAgain.description == label.description,
          "a preset's name or description reads back different", labelled);
    return 0;
}
