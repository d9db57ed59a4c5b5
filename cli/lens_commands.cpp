#include "lens_commands.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../plugin/model/element_defaults.h"
#include "../plugin/model/element_types.h"
#include "exit_codes.h"
#include "lens_io.h"
#include "lens_json.h"

namespace {

// ---- the table of `lens show` ----------------------------------------------

std::string floatText(float f) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, f);
    return std::string(buffer, result.ptr);
}

std::string colorText(const uint8_t (&c)[4]) {
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

std::string typeText(int16_t code) {
    const ElementTypeInfo* info = findElementType(code);
    return std::string(info ? info->listText : "unassigned") + " (" + std::to_string(code) + ")";
}

// Columns counted in characters, so names with non-ASCII letters line up.
size_t displayWidth(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

struct Column {
    const char* title;
    bool leftAligned;
};

const Column kColumns[] = {
    {"#", false},         {"type", true},       {"enabled", true},   {"name", true},     {"brightness", false},
    {"scale", false},     {"angle", false},     {"softness", false}, {"position", false}, {"extraA", false},
    {"extraB", false},    {"count", false},     {"extraCount", false}, {"sides", false}, {"seed1", false},
    {"seed2", false},     {"seed3", false},     {"anamorphic", false}, {"option", false}, {"color1", true},
    {"color2", true},
};
constexpr size_t kColumnCount = sizeof kColumns / sizeof kColumns[0];

std::vector<std::string> elementRow(int index, const FlareElement& e) {
    return {std::to_string(index),      typeText(e.type),
            e.enabled ? "yes" : "no",   elementNameText(e),
            floatText(e.brightness),    floatText(e.scale),
            floatText(e.angle),         floatText(e.softness),
            floatText(e.position),      floatText(e.extraA),
            floatText(e.extraB),        std::to_string(e.count),
            std::to_string(e.extraCount), std::to_string(e.sides),
            std::to_string(e.seed1),    std::to_string(e.seed2),
            std::to_string(e.seed3),    std::to_string(e.anamorphic),
            std::to_string(e.option),   colorText(e.color1),
            colorText(e.color2)};
}

void printLensTable(const std::string& path, const Lens& lens) {
    std::printf("%s: %d element%s\n", path.c_str(), lens.count, lens.count == 1 ? "" : "s");
    if (lens.count <= 0) return;
    std::vector<std::vector<std::string>> rows;
    rows.emplace_back();
    for (const Column& c : kColumns) rows.back().push_back(c.title);
    for (int i = 0; i < lens.count; ++i) rows.push_back(elementRow(i, lens.elements[i]));
    std::vector<size_t> widths(kColumnCount, 0);
    for (const auto& row : rows)
        for (size_t c = 0; c < kColumnCount; ++c) widths[c] = std::max(widths[c], displayWidth(row[c]));
    for (const auto& row : rows) {
        std::string line;
        for (size_t c = 0; c < kColumnCount; ++c) {
            const std::string pad(widths[c] - displayWidth(row[c]), ' ');
            if (c > 0) line += "  ";
            line += kColumns[c].leftAligned ? row[c] + (c + 1 < kColumnCount ? pad : "") : pad + row[c];
        }
        std::printf("%s\n", line.c_str());
    }
}

// ---- the commands ----------------------------------------------------------

bool checkKind(const std::string& path, std::string& error) {
    if (lensFileKindOf(path) != LensFileKind::kUnknown) return true;
    error = path + ": unknown lens file type; name it .bmf (preset file) or .json";
    return false;
}

int runShow(const std::string& path, bool json) {
    std::string error;
    if (!checkKind(path, error)) return fail(kExitUsage, error);
    std::unique_ptr<Lens> lens(new Lens);
    if (!loadLensForCommandLine(path, *lens, error)) return fail(kExitBadInput, error);
    if (json) std::fputs(lensToJson(*lens).c_str(), stdout);
    else printLensTable(path, *lens);
    return std::fflush(stdout) == 0 ? kExitOk : kExitBadOutput;
}

int runDefault(const std::string& output) {
    std::string error;
    if (!checkKind(output, error)) return fail(kExitUsage, error);
    std::unique_ptr<Lens> lens(new Lens{});
    setDefaultLens(*lens);
    if (!saveLensForCommandLine(output, *lens, error)) return fail(kExitBadOutput, error);
    return kExitOk;
}

// A preset file keeps no enabled flag (every loaded element is enabled):
// say which elements will come back enabled, so the change is not silent.
void noteDisabledElements(const Lens& lens, const std::string& output) {
    std::string disabled;
    int count = 0;
    for (int32_t i = 0; i < lens.count; ++i) {
        if (lens.elements[i].enabled) continue;
        disabled += (count++ ? ", " : "") + std::to_string(i);
    }
    if (count == 0) return;
    std::fprintf(stderr,
                 "beamforge: note: %s keeps no enabled flag; disabled element%s %s will load enabled "
                 "(keep the lens as JSON to keep them disabled)\n",
                 output.c_str(), count > 1 ? "s" : "", disabled.c_str());
}

int runConvert(const std::string& input, const std::string& output) {
    std::string error;
    if (!checkKind(input, error) || !checkKind(output, error)) return fail(kExitUsage, error);
    std::unique_ptr<Lens> lens(new Lens);
    if (!loadLensForCommandLine(input, *lens, error)) return fail(kExitBadInput, error);
    if (!saveLensForCommandLine(output, *lens, error)) return fail(kExitBadOutput, error);
    if (lensFileKindOf(output) == LensFileKind::kPreset) noteDisabledElements(*lens, output);
    return kExitOk;
}

void finish(int code) {
    if (code != kExitOk) throw CLI::RuntimeError(code);
}

}  // namespace

void addLensCommands(CLI::App& app) {
    CLI::App* lens = app.add_subcommand("lens", "Show, make and convert lens files (.bmf presets and their JSON form)");
    lens->require_subcommand(1);

    struct Arguments {
        std::string file, input, output;
        bool json = false;
    };
    auto args = std::make_shared<Arguments>();

    CLI::App* show = lens->add_subcommand("show", "List the elements of a lens file with every field");
    show->add_option("FILE", args->file, "The lens file, .bmf or .json")->required();
    show->add_flag("--json", args->json, "Print the lens as JSON instead of a table");
    show->callback([args]() { finish(runShow(args->file, args->json)); });

    CLI::App* makeDefault = lens->add_subcommand("default", "Write the default lens (a glow, polygon reflections and a star)");
    makeDefault->add_option("OUTPUT", args->output, "The lens file to write, .bmf or .json")->required();
    makeDefault->callback([args]() { finish(runDefault(args->output)); });

    CLI::App* convert = lens->add_subcommand("convert", "Convert a lens file between .bmf and JSON (by extension)");
    convert->add_option("IN", args->input, "The lens file to read, .bmf or .json")->required();
    convert->add_option("OUT", args->output, "The lens file to write, .bmf or .json")->required();
    convert->callback([args]() { finish(runConvert(args->input, args->output)); });
}
