/*
 * Fixed setups for the two file dialogs, and a walk that splits a setup's filter back into pairs.
 */
#include "plugin/ui/editor/lens_file_dialog_setup.h"

#include <cstring>

namespace {

// sizeof keeps the embedded zeros and adds the final one.
constexpr char kSaveFilter[] = "bmf Files (*.bmf)\0*.bmf\0AllFiles (*.*)\0*.*\0";
constexpr char kLoadFilter[] = "lns Files (*.bmf)\0*.bmf\0AllFiles (*.*)\0*.*\0";

}  // namespace

const LensFileDialogSetup kSaveLensDialog = {
    kSaveFilter, sizeof kSaveFilter, 1, kDialogOverwritePrompt | kDialogShowHelp, kLensFileExtension};

const LensFileDialogSetup kLoadLensDialog = {
    kLoadFilter, sizeof kLoadFilter, 1, kDialogFileMustExist | kDialogShowHelp, kLensFileExtension};

int lensFileDialogFilters(const LensFileDialogSetup& setup, FilterPair* pairs, int capacity) {
    int n = 0;
    const char* p = setup.filter;
    const char* end = setup.filter + setup.filterSize;
    // An empty string marks the list's end: the save filter gives two pairs, then p stands on the
    // second final zero and the loop stops.
    while (n < capacity && p < end && *p) {
        const char* text = p;
        p += std::strlen(p) + 1;
        // A text with no pattern after it is dropped, not returned half filled.
        if (p >= end || !*p) break;
        pairs[n++] = {text, p};
        p += std::strlen(p) + 1;
    }
    return n;
}
