// The add-element dialog: a list of the nineteen types; "Add" (or a
// double-click) appends one of the highlighted type, "X" takes back the
// addition just made (add_element_take_back.h), "Close" ends it. Escape
// does not close it.
#include "plugin/host/module_state.h"
#include "plugin/model/element_types.h"
#include "plugin/resources/resource_ids.h"
#include "plugin/ui/editor/add_element_take_back.h"
#include "plugin/ui/editor/element_list_win32.h"
#include "plugin/ui/editor/lens_editor_win32.h"

namespace {

struct AddElementDialog {
    ElementList* list;
    AddedElement added;
};

// "X" is enabled exactly while there is an addition of this dialog to take back.
void updateTakeBack(HWND dialog, AddElementDialog& state) {
    const bool enable = canTakeBack(state.added, state.list->editor->workingLens, state.list->view);
    EnableWindow(GetDlgItem(dialog, IDC_ADD_TAKE_BACK), enable);
}

int highlighted(HWND dialog) {
    return static_cast<int>(SendDlgItemMessageA(dialog, IDC_ADD_TYPE_LIST, LB_GETCURSEL, 0, 0));
}

void addHighlighted(HWND dialog, AddElementDialog& state) {
    noteAddition(state.added, addElement(*state.list, highlighted(dialog)), state.list->view);
    updateTakeBack(dialog, state);
}

INT_PTR CALLBACK addElementProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<AddElementDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        state = reinterpret_cast<AddElementDialog*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        SetWindowPos(dialog, nullptr, state->list->addDialogPosition.x, state->list->addDialogPosition.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
        for (const ElementTypeInfo& info : kElementTypes) {
            SendDlgItemMessageA(dialog, IDC_ADD_TYPE_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(info.listText));
        }
        updateTakeBack(dialog, *state);
        SendDlgItemMessageA(dialog, IDC_ADD_TYPE_LIST, LB_SETCURSEL, 0, 0);
        SetFocus(GetDlgItem(dialog, IDC_ADD_CLOSE));
        return FALSE;
    }
    case WM_COMMAND:
        if (!state) return FALSE;
        switch (LOWORD(wParam)) {
        case IDC_ADD_TYPE_LIST:
            if (HIWORD(wParam) == LBN_SELCHANGE) {
                forgetAddition(state->added);
                updateTakeBack(dialog, *state);
            }
            if (HIWORD(wParam) == LBN_DBLCLK) addHighlighted(dialog, *state);
            return TRUE;
        case IDC_ADD_ADD: addHighlighted(dialog, *state); return TRUE;
        case IDC_ADD_TAKE_BACK:
            // Checked again: a click may come after the state changed.
            if (canTakeBack(state->added, state->list->editor->workingLens, state->list->view)) {
                deleteSelectedElement(*state->list);
            }
            forgetAddition(state->added);
            updateTakeBack(dialog, *state);
            return TRUE;
        case IDC_ADD_CLOSE: {
            RECT r;
            GetWindowRect(dialog, &r);
            state->list->addDialogPosition = POINT{r.left, r.top};
            EndDialog(dialog, 0);
            return TRUE;
        }
        default: return FALSE;  // IDCANCEL (Escape) included: the dialog stays
        }
    default: return FALSE;
    }
}

}  // namespace

void openAddElementDialog(HWND editorDialog, ElementList& list) {
    AddElementDialog state{&list, {}};
    DialogBoxParamA(static_cast<HINSTANCE>(gModuleInstance), MAKEINTRESOURCEA(IDD_ADD_ELEMENT), editorDialog,
                    addElementProc, reinterpret_cast<LPARAM>(&state));
}
