/*
 * Compares the slider fields of each enabled lens element with the limits the panel table gives
 * them, and words the outcome for the command's output. fieldsBeyondEditorRanges collects the
 * findings as plain records; slowLensNote starts from that list and turns its first entries into
 * text, with editorRangeText supplying the limits. No lens value is changed on the way.
 */
#include "cli/editor_ranges.h"

#include <charconv>
#include <cmath>

#include "plugin/model/parameter_panel_table.h"
#include "cli/lens_json.h"

namespace {

constexpr size_t kFieldsNamed = 8;

// Narrowing to float first makes to_chars give the shortest text that reads back as the same
// float: 0.1f held in a double prints as 0.1, not 0.10000000149011612.
std::string numberText(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value));
    return std::string(buffer, result.ptr);
}

// "Ring Count: " -> "Ring Count"
std::string labelTitle(const char* label) {
    std::string text = label;
    while (!text.empty() && (text.back() == ' ' || text.back() == ':')) text.pop_back();
    return text;
}

}  // namespace

std::vector<FieldBeyondRange> fieldsBeyondEditorRanges(const Lens& lens) {
    std::vector<FieldBeyondRange> fields;
    // A count below zero or past kMaxLensElements is clamped, so the loop stays inside the lens's
    // element array.
    const int count = lens.count < 0 ? 0 : (lens.count > kMaxLensElements ? kMaxLensElements : lens.count);
    for (int i = 0; i < count; ++i) {
        const FlareElement& e = lens.elements[i];
        if (!e.enabled) continue;
        PanelSliderRow rows[kPanelSlotCount];
        const int used = panelSliderRows(e.type, rows);
        for (int r = 0; r < used; ++r) {
            const PanelSlot& slot = *rows[r].control;
            const double value = fieldNumber(e, slot.field);
            if (value >= slot.minimum && value <= slot.maximum) continue;  // false for NaN too
            fields.push_back({i, labelTitle(rows[r].label), value, slot.minimum, slot.maximum});
        }
    }
    return fields;
}

std::string editorRangeText(const FieldBeyondRange& field) {
    return "(beyond the Lens Editor's range: " + numberText(field.minimum) + " to " + numberText(field.maximum) + ")";
}

std::string slowLensNote(const std::string& lensName, const Lens& lens) {
    const std::vector<FieldBeyondRange> fields = fieldsBeyondEditorRanges(lens);
    if (fields.empty()) return std::string();
    std::string note = "note: " + lensName + " has " + std::to_string(fields.size()) + " field" +
                       (fields.size() == 1 ? "" : "s") +
                       " beyond the Lens Editor's ranges; they are rendered as they stand, which may be slow:";
    for (size_t k = 0; k < fields.size() && k < kFieldsNamed; ++k) {
        const FieldBeyondRange& f = fields[k];
        note += "\n  element " + std::to_string(f.element) + " (\"" + elementNameText(lens.elements[f.element]) +
                "\") " + f.label + ": " + numberText(f.value) + " " + editorRangeText(f);
    }
    // With 11 fields, the loop names 8 and this line adds "and 3 more".
    if (fields.size() > kFieldsNamed) note += "\n  and " + std::to_string(fields.size() - kFieldsNamed) + " more";
    return note;
}
