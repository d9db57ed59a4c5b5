#include "plugin/ui/editor/lens_file_commands.h"

#include <windows.h>
#include <commdlg.h>

#include <cstddef>
#include <string>
#include <vector>

#include "plugin/host/module_state.h"
#include "plugin/model/lens_file.h"
#include "plugin/resources/resource_ids.h"
#include "plugin/ui/flare/error_box_win32.h"
#include "plugin/ui/editor/element_list_win32.h"
#include "plugin/ui/editor/lens_editor_win32.h"
#include "plugin/ui/editor/lens_file_dialog_setup.h"
#include "plugin/ui/editor/save_question.h"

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

// Writes all of `bytes` into an open file and flushes them to it.
bool writeAll(HANDLE file, const std::vector<uint8_t>& bytes) {
    DWORD written = 0;
    const bool ok = bytes.empty() || (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                                                nullptr) &&
                                      written == bytes.size());
    return ok && SetEndOfFile(file) && FlushFileBuffers(file);
}

// The new content in a file of its own beside `path` (a name no file has
// yet), complete and flushed; its name, or "" when none could be made.
std::string writeBeside(const std::string& path, const std::vector<uint8_t>& bytes) {
    for (int i = 0; i < 100; ++i) {
        const std::string name = path + ".part" + std::to_string(i);
        HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS) continue;
            return "";  // the folder takes no new file
        }
        const bool ok = writeAll(file, bytes);
        CloseHandle(file);
        if (ok) return name;
        DeleteFileA(name.c_str());
        return "";
    }
    return "";
}

// Saves a preset over an existing file so that it stays the same file to
// the system: ReplaceFile swaps the new content in and keeps the old
// file's attributes, access rights and streams. Where no file may be made
// beside it (a folder without the right to create files), the content,
// complete in memory, is written into the file itself.
int32_t saveOverExistingFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string part = writeBeside(path, bytes);
    if (!part.empty()) {
        if (ReplaceFileA(path.c_str(), part.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
            return kLensFileOk;
        // A replacement that failed half-way may have removed the old file
        // already: then the new one is moved into its place, or kept beside
        // it rather than lost.
        if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
            return MoveFileA(part.c_str(), path.c_str()) ? kLensFileOk : kLensFileCannotOpen;
        }
        DeleteFileA(part.c_str());
    }
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return kLensFileCannotOpen;
    const bool ok = writeAll(file, bytes);
    CloseHandle(file);
    return ok ? kLensFileOk : kLensFileCannotOpen;
}

// The working lens into `path`: a new file through the shared writer (a
// complete file moved into place), an existing one as saveOverExistingFile.
int32_t savePresetFile(const char* path, Lens& lens) {
    std::vector<uint8_t> bytes;
    if (encodeLensFile(lens, bytes) != kLensFileOk) return kLensFileCannotOpen;
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return writeFileReplacing(path, bytes.data(), bytes.size());
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return kLensFileCannotOpen;
    return saveOverExistingFile(path, bytes);
}

}  // namespace

int32_t saveLensCommand(LensEditor& editor) {
    const std::string question = switchedOffSaveQuestion(editor.workingLens);
    if (!question.empty() &&
        MessageBoxA(editor.dialog, question.c_str(), kSaveQuestionTitle, MB_OKCANCEL | MB_ICONWARNING) != IDOK) {
        return 0;
    }
    FileDialog dialog(editor.dialog, kSaveLensDialog);
    if (!GetSaveFileNameA(&dialog.record)) return 0;
    const int32_t code = savePresetFile(dialog.file, editor.workingLens);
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
