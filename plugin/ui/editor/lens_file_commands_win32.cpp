#include "lens_file_commands.h"

#include <windows.h>
#include <commdlg.h>

#include <cstddef>

#include "../../host/module_state.h"
#include "../../model/lens_file.h"
#include "../../resources/resource_ids.h"
#include "../flare/error_box.h"
#include "element_list.h"
#include "lens_editor.h"
#include "lens_file_dialog_setup.h"

namespace {

// The record up to its template name, without the fields of later systems.
constexpr DWORD kShortRecordSize = offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(LPCSTR);
static_assert(sizeof(void*) != 4 || kShortRecordSize == kFileDialogRecordSize32, "the 32-bit record is 76 bytes");

// A file dialog record filled afresh from its setup. The record keeps its
// first, shorter size so every system shows the same dialog.
struct FileDialog {
    OPENFILENAMEA record = {};
    char file[kFileNameBufferSize] = {};
    char title[kFileNameBufferSize] = {};

    FileDialog(HWND owner, const LensFileDialogSetup& setup) {
        record.lStructSize = kShortRecordSize;
        record.hwndOwner = owner;
        record.hInstance = static_cast<HINSTANCE>(gModuleInstance);
        record.lpstrFilter = setup.filter;
        record.nFilterIndex = setup.filterIndex;
        record.lpstrFile = file;
        record.nMaxFile = sizeof file;
        record.lpstrFileTitle = title;
        record.nMaxFileTitle = sizeof title;
        record.Flags = setup.flags;
        record.lpstrDefExt = setup.defaultExtension;
    }
};

bool altKeyDown() { return (GetKeyState(VK_MENU) & ~1) != 0; }

}  // namespace

int32_t saveLensCommand(LensEditor& editor) {
    FileDialog dialog(editor.dialog, kSaveLensDialog);
    if (!GetSaveFileNameA(&dialog.record)) return 0;
    const int32_t code = writeLensFile(dialog.file, editor.workingLens);
    return code < 0 ? code : 0;
}

int32_t loadLensCommand(LensEditor& editor) {
    const bool append = altKeyDown();
    FileDialog dialog(editor.dialog, kLoadLensDialog);
    if (!GetOpenFileNameA(&dialog.record)) return 0;
    int leftOut = 0;
    const int32_t code = readLensFile(dialog.file, editor.workingLens, append, &leftOut);
    if (code < 0) return code;
    // Appending stops at 100 elements; say so rather than drop the rest unseen.
    if (leftOut > 0) {
        MessageBoxA(editor.dialog, "Maximum Number of Elements Reached.", "Alert", MB_OK | MB_ICONWARNING);
    }
    if (editor.list) resetAfterLoad(*editor.list);
    return 0;
}

bool lensFileCommand(LensEditor& editor, int id) {
    int32_t code;
    ErrorSource source;
    if (id == IDC_EDITOR_LOAD) {
        code = loadLensCommand(editor);
        source = ErrorSource::presetLoad;
    } else if (id == IDC_EDITOR_SAVE) {
        code = saveLensCommand(editor);
        source = ErrorSource::presetSave;
    } else {
        return false;
    }
    if (code < 0) showError(editor.dialog, code, source);
    return true;
}
