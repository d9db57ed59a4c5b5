// What the Lens Editor's "Save..." and "Load..." buttons ask the system's
// file dialogs for, as plain data: filters, flags, buffer sizes and the
// extension a name typed without one receives. The window code copies it
// into the dialogs' records.
#pragma once

#include <cstddef>
#include <cstdint>

// The file dialog flags used here (values of the system's headers).
constexpr uint32_t kDialogOverwritePrompt = 0x00000002;  // OFN_OVERWRITEPROMPT
constexpr uint32_t kDialogShowHelp = 0x00000010;         // OFN_SHOWHELP
constexpr uint32_t kDialogFileMustExist = 0x00001000;    // OFN_FILEMUSTEXIST

// The dialog record's size in its first, 32-bit form (without the fields of
// later systems), so every system shows the same dialog.
constexpr uint32_t kFileDialogRecordSize32 = 76;

constexpr size_t kFileNameBufferSize = 256;   // characters, name and title
constexpr const char* kLensFileExtension = "bmf";

struct LensFileDialogSetup {
    // Pairs of text and pattern, each ending with a zero; the list ends with
    // a second zero. filterSize counts every byte, both final zeros included.
    const char* filter;
    size_t filterSize;
    uint32_t filterIndex;
    uint32_t flags;
    // Given to a name typed without an extension, before the dialog checks
    // whether the file exists (so an overwrite prompt asks about the file
    // that is then written).
    const char* defaultExtension;
};

extern const LensFileDialogSetup kSaveLensDialog;
extern const LensFileDialogSetup kLoadLensDialog;

// The filter's text and pattern pairs in order, for checks and listings:
// returns how many pairs were written (at most `capacity`).
struct FilterPair {
    const char* text;
    const char* pattern;
};
int lensFileDialogFilters(const LensFileDialogSetup& setup, FilterPair* pairs, int capacity);
