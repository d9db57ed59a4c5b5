// "Edit Element Name": the selected element's name text in an edit box;
// OK stores what was typed (at most 62 characters), Cancel keeps the name.
#include <string>

#include "plugin/host/module_state.h"
#include "plugin/resources/resource_ids.h"
#include "plugin/ui/editor/element_list_win32.h"
#include "plugin/ui/editor/element_name.h"
#include "plugin/ui/editor/lens_editor_win32.h"

namespace {

struct NameEdit {
    FlareElement* element;
};

INT_PTR CALLBACK elementNameProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* edit = reinterpret_cast<NameEdit*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        edit = reinterpret_cast<NameEdit*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        SetDlgItemTextA(dialog, IDC_ELEMENT_NAME_EDIT, editableNameText(*edit->element).c_str());
        return TRUE;  // the focus goes to the edit box, the first control
    case WM_COMMAND:
        if (!edit) return FALSE;
        if (LOWORD(wParam) == IDOK) {
            char text[256] = {};
            GetDlgItemTextA(dialog, IDC_ELEMENT_NAME_EDIT, text, sizeof text);
            storeEditedName(*edit->element, text);
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

}  // namespace

bool editElementName(HWND editorDialog, ElementList& list) {
    Lens& lens = list.editor->workingLens;
    int selected = list.view.selected;
    if (selected < 0 || selected >= lens.count) return false;
    NameEdit edit{&lens.elements[selected]};
    return DialogBoxParamA(static_cast<HINSTANCE>(gModuleInstance), MAKEINTRESOURCEA(IDD_ELEMENT_NAME), editorDialog,
                           elementNameProc, reinterpret_cast<LPARAM>(&edit)) == 1;
}
