/*
 * Builds the warning shown before saving by walking the lens's elements once, naming the first
 * switched-off rows and counting the rest.
 */
#include "plugin/ui/editor/save_question.h"

#include "plugin/ui/editor/element_name.h"

namespace {

// Rows named in full; more are summed up.
constexpr int kNamedRows = 8;

}  // namespace

std::string switchedOffSaveQuestion(const Lens& lens) {
    // Clamped so that a negative or too large count cannot lead the loop outside the elements
    // array.
    const int count = lens.count < 0 ? 0 : (lens.count > kMaxLensElements ? kMaxLensElements : lens.count);
    std::string rows;
    int off = 0;
    for (int i = 0; i < count; ++i) {
        if (lens.elements[i].enabled) continue;
        if (off < kNamedRows) {
            rows += (off ? ", " : "") + std::to_string(i + 1) + " (" + editableNameText(lens.elements[i]) + ")";
        }
        ++off;
    }
    if (off == 0) return "";
    // With ten elements off, eight are named and " and 2 more" follows.
    if (off > kNamedRows) rows += " and " + std::to_string(off - kNamedRows) + " more";
    return std::string(off == 1 ? "An element is switched off: " : "Elements are switched off: ") + rows +
           ".\nA preset file keeps no such state, so " + (off == 1 ? "it loads" : "they load") +
           " switched on again.\n\nSave anyway?";
}
