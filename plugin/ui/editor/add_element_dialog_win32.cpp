// The add-element dialog: a list of the nineteen types; "Add" (or a
// double-click) appends one of the highlighted type, "X" takes back the
// addition just made, "Close" ends it. Escape does not close it.
#include "../../host/module_state.h"
#include "../../model/element_types.h"
#include "../../resources/resource_ids.h"
#include "element_list.h"

namespace {

void enableTakeBack(HWND dialog, bool enable) { EnableWindow(GetDlgItem(dialog, IDC_ADD_TAKE_BACK), enable); }

int highlighted(HWND dialog) {
    return static_cast<int>(SendDlgItemMessageA(dialog, IDC_ADD_TYPE_LIST, LB_GETCURSEL, 0, 0));
}

void addHighlighted(HWND dialog, ElementList& list) {
    addElement(list, highlighted(dialog));
    // Enabled even after a refusal: "X" then deletes whichever element is
    // selected.
    enableTakeBack(dialog, true);
}

INT_PTR CALLBACK addElementProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* list = reinterpret_cast<ElementList*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        list = reinterpret_cast<ElementList*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        SetWindowPos(dialog, nullptr, list->addDialogPosition.x, list->addDialogPosition.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
        for (const ElementTypeInfo& info : kElementTypes) {
            SendDlgItemMessageA(dialog, IDC_ADD_TYPE_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(info.listText));
        }
        enableTakeBack(dialog, false);
        SendDlgItemMessageA(dialog, IDC_ADD_TYPE_LIST, LB_SETCURSEL, 0, 0);
        SetFocus(GetDlgItem(dialog, IDC_ADD_CLOSE));
        return FALSE;
    }
    case WM_COMMAND:
        if (!list) return FALSE;
        switch (LOWORD(wParam)) {
        case IDC_ADD_TYPE_LIST:
            if (HIWORD(wParam) == LBN_SELCHANGE) enableTakeBack(dialog, false);
            if (HIWORD(wParam) == LBN_DBLCLK) addHighlighted(dialog, *list);
            return TRUE;
        case IDC_ADD_ADD: addHighlighted(dialog, *list); return TRUE;
        case IDC_ADD_TAKE_BACK:
            deleteSelectedElement(*list);
            enableTakeBack(dialog, false);
            return TRUE;
        case IDC_ADD_CLOSE: {
            RECT r;
            GetWindowRect(dialog, &r);
            list->addDialogPosition = POINT{r.left, r.top};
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
    DialogBoxParamA(static_cast<HINSTANCE>(gModuleInstance), MAKEINTRESOURCEA(IDD_ADD_ELEMENT), editorDialog,
                    addElementProc, reinterpret_cast<LPARAM>(&list));
}
