/*
 * Registers the `lens` command and its subcommands and carries them out. addLensCommands binds the
 * options to one shared argument struct; once the command line is parsed, the chosen callback
 * passes them to a run function. That function loads, prints or saves a lens and returns an exit
 * code, which finish turns into an exception when it is not kExitOk. Tables and JSON go to stdout,
 * notes and preset problems to stderr, so the listing can be piped.
 */
#include "cli/lens_commands.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "plugin/model/element_defaults.h"
#include "plugin/model/element_types.h"
#include "plugin/model/parameter_panel_table.h"
#include "cli/editor_ranges.h"
#include "cli/exit_codes.h"
#include "cli/lens_io.h"
#include "cli/lens_json.h"
#include "cli/preset_library.h"

namespace {

// ---- the table of `lens show` ----------------------------------------------

std::string floatText(float f) {
    // to_chars writes the shortest text that reads back as the same float, whatever the locale:
    // 0.1f gives "0.1". It adds no terminating zero, so the string ends at `result.ptr`.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, f);
    return std::string(buffer, result.ptr);
}

// Takes the array by reference to keep its length of four; the fourth byte is not shown.
std::string colorText(const uint8_t (&c)[4]) {
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

// Columns counted in characters, so names with non-ASCII letters line up.
size_t displayWidth(const std::string& utf8) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: "é" is the bytes C3 A9 and
    // counts as 1.
    size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

// The number is shown beside the name, so a code that findElementType does not know can still be
// told apart from others.
std::string typeText(int16_t code) {
    const ElementTypeInfo* info = findElementType(code);
    return std::string(info ? info->listText : "unassigned") + " (" + std::to_string(code) + ")";
}

// A panel label as a row title: "Ring Brightness: " -> "Ring Brightness".
std::string labelTitle(const char* label) {
    std::string text = label;
    while (!text.empty() && (text.back() == ' ' || text.back() == ':')) text.pop_back();
    return text;
}

// A field's value as the table shows it.
std::string fieldText(const FlareElement& e, const ElementField& field) {
    // `kind` says which member pointer of the field applies, so it must be tested before one is
    // used. Text comes from elementNameText instead of a member pointer.
    switch (field.kind) {
    case FieldKind::real: return floatText(e.*field.real);
    case FieldKind::whole:
    case FieldKind::typeCode: return std::to_string(e.*field.whole);
    case FieldKind::flag: return std::to_string(e.*field.flag);
    case FieldKind::color: return colorText(e.*field.color);
    case FieldKind::text: return elementNameText(e);
    }
    return std::string();
}

// Whether some control of the panel, for any type, writes the field.
bool panelHasControlFor(FieldId field) {
    for (const PanelSlot& slot : kPanelSlots) {
        if (slot.field == field) return true;
    }
    for (const PanelColorBox& box : kPanelColorBoxes) {
        if (box.field == field) return true;
    }
    // These two have controls but stand in neither table. printElement adds them by hand, so
    // without this line its last loop would list them a second time.
    return field == FieldId::anamorphic || field == FieldId::option;
}

// One element: a heading, then its fields under the labels the Lens
// Editor's parameter panel gives them for its type. With `all`, the fields
// the type does not use follow under their record names.
void printElement(int index, const FlareElement& e, bool all) {
    std::printf("%d  %s  \"%s\"%s\n", index, typeText(e.type).c_str(), elementNameText(e).c_str(),
                e.enabled ? "" : "  (switched off)");
    // Each field goes to `rows` when the type's layout has a label for it, else to `unused`. A
    // type without a layout puts everything in `unused`, so without `all` it shows as having no
    // parameters.
    std::vector<std::pair<std::string, std::string>> rows, unused;
    const PanelLayout* layout = findPanelLayout(e.type);
    // `slot` indexes kPanelSlots and the layout's sliderLabels alike, so the two must keep the
    // same order.
    for (int slot = 0; slot < kPanelSlotCount; ++slot) {
        const PanelSlot& control = kPanelSlots[slot];
        const ElementField& field = elementField(control.field);
        const char* label = layout ? layout->sliderLabels[slot] : nullptr;
        auto& list = label ? rows : unused;
        std::string value = fieldText(e, field);
        const double number = fieldNumber(e, control.field);
        // Written as "not inside" so that NaN, for which both comparisons are false, is marked as
        // out of range too. Fields the type does not use get no such mark.
        if (label && !(number >= control.minimum && number <= control.maximum))
            value += "  " + editorRangeText({index, "", number, control.minimum, control.maximum});
        list.emplace_back(label ? labelTitle(label) : field.name, value);
    }
    for (int box = 0; box < kPanelColorBoxCount; ++box) {
        const ElementField& field = elementField(kPanelColorBoxes[box].field);
        const char* label = layout ? layout->colorLabels[box] : nullptr;
        (label ? rows : unused).emplace_back(label ? labelTitle(label) : field.name, fieldText(e, field));
    }
    const ElementField& anamorphic = elementField(FieldId::anamorphic);
    const bool anamorphicShown = layout && layout->anamorphicShown;
    (anamorphicShown ? rows : unused).emplace_back(anamorphicShown ? kAnamorphicText : anamorphic.name,
                                                   fieldText(e, anamorphic));
    const ElementField& option = elementField(FieldId::option);
    const char* optionText = layout ? layout->optionText : nullptr;
    (optionText ? rows : unused).emplace_back(optionText ? optionText : option.name, fieldText(e, option));
    // Fields no panel control shows; the heading has the type, name and
    // enabled flag.
    for (const ElementField& field : kElementFields) {
        if (panelHasControlFor(field.id) || field.kind == FieldKind::typeCode || field.kind == FieldKind::text ||
            field.id == FieldId::enabled)
            continue;
        unused.emplace_back(field.name, fieldText(e, field));
    }
    // Joined before the width is measured, so both groups share one column. With a width of 10, a
    // 4-character title gets 6 spaces of padding after its colon.
    if (all) rows.insert(rows.end(), unused.begin(), unused.end());
    size_t width = 0;
    for (const auto& row : rows) width = std::max(width, displayWidth(row.first));
    if (rows.empty()) std::printf("    (this type has no parameters)\n");
    for (const auto& row : rows)
        std::printf("    %s:%s %s\n", row.first.c_str(), std::string(width - displayWidth(row.first), ' ').c_str(),
                    row.second.c_str());
}

void printLensTable(const std::string& path, const Lens& lens, const LensLabel& label, bool all) {
    if (!label.name.empty()) std::printf("%s\n", label.name.c_str());
    if (!label.description.empty()) std::printf("%s\n", label.description.c_str());
    std::printf("%s: %d element%s\n", path.c_str(), lens.count, lens.count == 1 ? "" : "s");
    for (int i = 0; i < lens.count; ++i) printElement(i, lens.elements[i], all);
}

// ---- the commands ----------------------------------------------------------

bool checkKind(const std::string& path, std::string& error) {
    // runDefault and runConvert call this before they build or load a lens, so an output name of
    // unknown kind ends as a usage error with no other work done.
    if (lensFileKindOf(path) != LensFileKind::kUnknown) return true;
    error = unknownLensKindMessage(path);
    return false;
}

int runShow(const std::string& path, bool json, bool all) {
    std::string error;
    std::unique_ptr<Lens> lens(new Lens);
    LensLabel label;
    const int code = loadLensArgument(path, *lens, error, &label);
    if (code != kExitOk) return fail(code, error);
    // Cleared so that an errno left over from loading is not given as the cause of a failed write.
    errno = 0;
    if (json) std::fputs(lensToJson(*lens, label).c_str(), stdout);
    else printLensTable(path, *lens, label, all);
    // A full disk or a closed pipe may fail any write before the flush, so
    // the stream's error state is what tells.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return kExitOk;
    return fail(kExitBadOutput, std::string("cannot write the listing to standard output") +
                                    (errno ? std::string(": ") + std::strerror(errno) : std::string()));
}

int runDefault(const std::string& output) {
    std::string error;
    if (!checkKind(output, error)) return fail(kExitUsage, error);
    // The braces value-initialise the lens before setDefaultLens fills it; runShow and runConvert
    // leave the filling to loadLensArgument.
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
        // `count` is tested before it goes up, so the first index gets no comma: with elements 1
        // and 3 disabled the text is "1, 3" and `count` ends at 2.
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
    if (!checkKind(output, error)) return fail(kExitUsage, error);
    std::unique_ptr<Lens> lens(new Lens);
    LensLabel label;
    const int code = loadLensArgument(input, *lens, error, &label);
    if (code != kExitOk) return fail(code, error);
    // The label goes along with the lens, so the name and description that were loaded are offered
    // to the output as well.
    if (!saveLensForCommandLine(output, *lens, error, label)) return fail(kExitBadOutput, error);
    // Only after a successful save, as the note speaks of what the written file will load as.
    if (lensFileKindOf(output) == LensFileKind::kPreset) noteDisabledElements(*lens, output);
    return kExitOk;
}

// The presets, one a line: the name, then its description.
int runList() {
    const PresetLibrary library = readInstalledPresetLibrary();
    // Problems do not stop the listing: the presets that could be read are still printed, and the
    // exit code below reports that something was wrong.
    for (const std::string& problem : library.problems) std::fprintf(stderr, "beamforge: %s\n", problem.c_str());
    size_t width = 0;
    for (const Preset& preset : library.presets) width = std::max(width, displayWidth(preset.name));
    for (const Preset& preset : library.presets)
        std::printf("%s%s  %s\n", preset.name.c_str(), std::string(width - displayWidth(preset.name), ' ').c_str(),
                    preset.description.c_str());
    if (std::fflush(stdout) != 0) return kExitBadOutput;
    return library.problems.empty() ? kExitOk : kExitBadInput;
}

// A CLI11 callback returns nothing, so the exit code leaves the parser as a RuntimeError; whoever
// runs the parse must catch it and exit with its code. kExitOk returns normally.
void finish(int code) {
    if (code != kExitOk) throw CLI::RuntimeError(code);
}

}  // namespace

// Only sets up the parser; no lens is read or written until a callback runs during the parse.
void addLensCommands(CLI::App& app) {
    CLI::App* lens = app.add_subcommand(
        "lens", "List the presets; show, make and convert lens files (.bmf presets and their JSON form)");
    // Exactly one subcommand must follow `lens`; none at all is a usage error.
    lens->require_subcommand(1);

    struct Arguments {
        std::string file, input, output;
        bool json = false, all = false;
    };
    // CLI11 keeps references to the bound variables and fills them during the parse, after this
    // function has returned. The callbacks hold copies of the pointer, which keeps the struct
    // alive as long as they exist.
    auto args = std::make_shared<Arguments>();

    CLI::App* show = lens->add_subcommand(
        "show", "List the elements of a lens file or preset, each field under the label the Lens Editor's panel gives it");
    show->add_option("LENS", args->file, "The lens file (.bmf or .json), or a preset's name")->required();
    show->add_flag("--json", args->json, "Print the lens as JSON instead of a table");
    show->add_flag("--all", args->all, "Also list the fields the element's type does not use, under their record names");
    show->callback([args]() { finish(runShow(args->file, args->json, args->all)); });

    CLI::App* makeDefault = lens->add_subcommand("default", "Write the default lens (a glow, polygon reflections and a star)");
    makeDefault->add_option("OUTPUT", args->output, "The lens file to write, .bmf or .json")->required();
    makeDefault->callback([args]() { finish(runDefault(args->output)); });

    CLI::App* convert = lens->add_subcommand("convert", "Convert a lens file between .bmf and JSON (by extension)");
    convert->add_option("IN", args->input, "The lens file to read (.bmf or .json), or a preset's name")->required();
    // Bound to the same `output` as the `default` subcommand, which works because only one
    // subcommand is accepted per run.
    convert->add_option("OUT", args->output, "The lens file to write, .bmf or .json")->required();
    convert->callback([args]() { finish(runConvert(args->input, args->output)); });

    CLI::App* list = lens->add_subcommand("list", "List the designed lenses (presets) with what each looks like");
    list->callback([]() { finish(runList()); });
}
