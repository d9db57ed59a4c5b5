// The Lens Editor's dialog: start-up and tear-down, layout, the routing of
// commands and private messages to its components, the close prompt and
// the owner-drawn clipboard button.
#include "plugin/ui/editor/lens_editor_win32.h"

#include <commctrl.h>

#include <new>

#include "plugin/host/module_state.h"
#include "plugin/resources/resource_ids.h"
#include "plugin/ui/controls/color_box_win32.h"
#include "plugin/ui/controls/slider_win32.h"
#include "plugin/ui/controls/ui_messages_win32.h"
#include "plugin/ui/flare/error_box_win32.h"
#include "plugin/ui/editor/editor_palette_win32.h"
#include "plugin/ui/editor/editor_preview_win32.h"
#include "plugin/ui/editor/editor_tooltips.h"
#include "plugin/ui/editor/element_list_win32.h"
#include "plugin/ui/editor/lens_file_commands.h"
#include "plugin/ui/editor/parameter_panel_win32.h"

namespace {

constexpr int kEditorWidth = 550, kEditorHeight = 500;
constexpr int kButtonBitmapSize = 28;

HINSTANCE moduleInstance() { return static_cast<HINSTANCE>(gModuleInstance); }

struct Placement {
    int id, x, y, w, h;
};
// The four buttons at the top right, placed and shown at start.
const Placement kTopButtons[] = {
    {IDOK, 461, 12, 75, 21},
    {IDC_EDITOR_CANCEL, 376, 12, 75, 21},
    {IDC_EDITOR_LOAD, 376, 37, 75, 21},
    {IDC_EDITOR_SAVE, 461, 37, 75, 21},
};

void placeShown(HWND dialog, const Placement& p) {
    SetWindowPos(GetDlgItem(dialog, p.id), nullptr, p.x, p.y, p.w, p.h, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// Creates the components in order; returns 0 or the first failure's code.
int createComponents(LensEditor& editor) {
    HINSTANCE instance = moduleInstance();
    // Every early return leaves what was created so far in the editor; startUp then ends the
    // dialog and tearDown releases it.
    if (!registerSliderClass(instance) || !registerColorBoxClass(instance)) return -7;

    editor.list = createElementList(editor);
    if (!editor.list) return -1;
    // The failed list stays in editor.list on purpose, since its record still has to be freed by
    // destroyElementList.
    if (editor.list->status != 0) return editor.list->status;

    int status = 0;
    editor.preview = createEditorPreview(editor, status);
    // A null preview that came without a code is turned into -1, so it cannot pass for success.
    if (!editor.preview && status == 0) status = -1;
    if (status != 0) return status;

    editor.panel = createParameterPanel(editor);
    if (!editor.panel) return -1;
    if (editor.panel->status != 0) return editor.panel->status;
    // -1 matches the new list, which starts with nothing selected.
    showElementPanel(*editor.panel, -1);

    editor.buttonUp = LoadBitmapA(instance, MAKEINTRESOURCEA(IDB_EDITOR_BUTTON_16));
    editor.buttonDown = LoadBitmapA(instance, MAKEINTRESOURCEA(IDB_EDITOR_BUTTON_256));
    if (!editor.buttonUp || !editor.buttonDown) return -3;
    return 0;
}

// The tooltips of kEditorTooltips, relayed from the controls' own mouse
// messages. The editor works the same without them.
HWND createTooltips(HWND dialog) {
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&classes);
    HWND tips = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr,
                                moduleInstance(), nullptr);
    // Null is a valid result: startUp stores it without reporting an error and tearDown checks for
    // it.
    if (!tips) return nullptr;
    for (const EditorTooltip& tip : kEditorTooltips) {
        TOOLINFOA info{};
        info.cbSize = TTTOOLINFOA_V2_SIZE;  // understood by every version of the common controls
        // TTF_IDISHWND makes uId a window handle, which is why the control is looked up below.
        // TTF_SUBCLASS lets the tooltip window watch that control's mouse messages itself.
        info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        info.hwnd = dialog;
        info.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(dialog, tip.controlId));
        // The structure's field is not const, but adding a tool only reads the text.
        info.lpszText = const_cast<char*>(tip.text);
        SendMessageA(tips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
    }
    return tips;
}

void startUp(HWND dialog, LensEditor& editor) {
    // Must be set before createComponents runs, because the list uses it as the parent of its
    // window.
    editor.dialog = dialog;
    // From here on lensEditorProc finds the editor. Messages that arrived earlier see a null
    // pointer and are skipped or answered without it.
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&editor));

    // Centres the dialog on the primary screen: 1920 x 1080 gives left = (1920 - 550) / 2 = 685
    // and top = (1080 - 500) / 2 = 290.
    int left = (GetSystemMetrics(SM_CXSCREEN) - kEditorWidth) / 2;
    int top = (GetSystemMetrics(SM_CYSCREEN) - kEditorHeight) / 2;
    SetWindowPos(dialog, nullptr, left, top, kEditorWidth, kEditorHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    for (const Placement& p : kTopButtons) placeShown(dialog, p);

    HDC screen = GetDC(nullptr);
    // Only a display with 8 bits per pixel gets a palette of its own; in other modes editorPalette
    // stays null.
    editor.paletteMode = GetDeviceCaps(screen, BITSPIXEL) == 8;
    ReleaseDC(nullptr, screen);
    editor.editorPalette = editor.paletteMode ? createEditorPalette() : nullptr;

    SetFocus(GetDlgItem(dialog, IDOK));

    int status = createComponents(editor);
    if (status != 0) {
        showError(dialog, status, ErrorSource::lensEditorStart);
        // Ending the dialog inside WM_INITDIALOG still destroys it, so WM_DESTROY runs tearDown on
        // the partly built editor. Code 0 makes RunLensEditor leave the caller's lens alone.
        EndDialog(dialog, 0);
        return;
    }
    editor.tooltips = createTooltips(dialog);
}

// Runs during WM_DESTROY, when the child windows still exist, so the components can destroy their
// own. Panel, preview and list go in the reverse of their creation order, and each pointer is
// cleared because messages may still arrive and are checked against null.
void tearDown(LensEditor& editor) {
    HINSTANCE instance = moduleInstance();
    if (editor.tooltips) DestroyWindow(editor.tooltips);
    editor.tooltips = nullptr;
    if (editor.editorPalette) DeleteObject(editor.editorPalette);
    editor.editorPalette = nullptr;
    if (editor.buttonUp) DeleteObject(editor.buttonUp);
    if (editor.buttonDown) DeleteObject(editor.buttonDown);
    editor.buttonUp = editor.buttonDown = nullptr;
    destroyParameterPanel(editor.panel);
    editor.panel = nullptr;
    destroyEditorPreview(editor.preview);
    editor.preview = nullptr;
    destroyElementList(editor.list);
    editor.list = nullptr;
    // The list and the preview unregister their own classes as they go.
    unregisterColorBoxClass(instance);
    // The shared control classes go last, since a class cannot be unregistered while a window of
    // it exists.
    unregisterSliderClass(instance);
}

// Besides drawing the button, this switches the preview: the draw request for the pressed state
// shows the clipboard picture, and the one for the released state brings the rendering back.
void drawClipboardButton(LensEditor& editor, const DRAWITEMSTRUCT& item) {
    bool pressed = (item.itemState & ODS_SELECTED) != 0;
    HBITMAP picture = pressed ? editor.buttonDown : editor.buttonUp;
    if (picture) {
        HDC source = CreateCompatibleDC(item.hDC);
        HGDIOBJ old = SelectObject(source, picture);
        BitBlt(item.hDC, item.rcItem.left, item.rcItem.top, kButtonBitmapSize, kButtonBitmapSize, source, 0, 0,
               SRCCOPY);
        // The bitmap has to leave the temporary DC before that is deleted, because it is kept for
        // later draws and freed in tearDown.
        SelectObject(source, old);
        DeleteDC(source);
    }
    if (!editor.preview) return;
    // clipboardShown remembers which picture is up, so repeated draw requests in the same state,
    // such as one for a focus change, do not switch the preview again.
    if (pressed && !editor.clipboardShown) {
        showClipboardPicture(*editor.preview);
        editor.clipboardShown = true;
    } else if (!pressed && editor.clipboardShown) {
        showRendering(*editor.preview);
        editor.clipboardShown = false;
    }
}

bool fastDragsChecked(HWND dialog) { return IsDlgButtonChecked(dialog, IDC_FAST_DRAGS) == BST_CHECKED; }

// Drag messages from a control with any other id leave the preview's mode alone, even when the
// fast-drag box is checked.
bool startsFastDrag(WPARAM id) { return id == 122 || id == 124 || id == kPreviewWindowId; }

// Fixed ids are handled first, then the file commands, the panel and the preview are asked in that
// order; the first of them to claim an id ends the search. Components are checked for null because
// commands can arrive while start-up is still creating them.
void command(LensEditor& editor, int id, LPARAM lParam) {
    switch (id) {
    case IDOK: EndDialog(editor.dialog, 1); return;
    case IDC_EDITOR_CANCEL: EndDialog(editor.dialog, 0); return;
    case IDC_NEW_ELEMENT_ICON:
        if (editor.list) openAddElementDialog(editor.dialog, *editor.list);
        return;
    // Clicking the icon and dropping a dragged element on it both end in the same
    // deleteSelectedElement.
    case IDC_DELETE_ELEMENT_ICON:
        if (editor.list) deleteSelectedElement(*editor.list);
        return;
    // Sent by the list's lensChanged with lParam 1; a zero lParam is passed on as false.
    case IDC_ELEMENT_LIST:
        if (editor.preview) previewLensChanged(*editor.preview, lParam != 0);
        return;
    default: break;
    }
    if (lensFileCommand(editor, id)) return;  // Load... and Save...
    if (editor.panel && parameterPanelCommand(*editor.panel, id, lParam)) return;
    if (editor.preview) previewCommand(*editor.preview, id, lParam);
    // Everything else, IDCANCEL (the Escape key) included, does nothing.
}

INT_PTR CALLBACK lensEditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* editor = reinterpret_cast<LensEditor*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        startUp(dialog, *reinterpret_cast<LensEditor*>(lParam));
        return FALSE;  // the focus is on OK already
    case WM_COMMAND:
        // Only the control id is passed on; the notification code in the high word is dropped.
        if (editor) command(*editor, LOWORD(wParam), lParam);
        return TRUE;
    case WM_CLOSE:
        if (editor) {
            // Closing the window always ends the editor: Yes acts like OK and No like Cancel.
            int answer = MessageBoxA(dialog, "Save Changes to Lens Editor?", "", MB_YESNO);
            EndDialog(dialog, answer == IDYES ? 1 : 0);
        }
        return TRUE;
    // Reached however the dialog ends, a failed start included, and before DialogBoxParamA
    // returns, so the editor object is still alive here.
    case WM_DESTROY:
        if (editor) tearDown(*editor);
        return TRUE;
    case WM_DRAWITEM:
        if (editor && wParam == IDC_CLIPBOARD_BUTTON) {
            drawClipboardButton(*editor, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        }
        return FALSE;
    case UM_SELECT_ELEMENT:
        if (editor && editor->panel) showElementPanel(*editor->panel, static_cast<int>(wParam));
        return TRUE;
    case UM_DRAG_BEGIN:
        if (editor && editor->preview && startsFastDrag(wParam) && fastDragsChecked(dialog)) {
            beginFastDrag(*editor->preview);
        }
        return TRUE;
    case UM_DRAG_END:
        if (editor && editor->preview && startsFastDrag(wParam) && fastDragsChecked(dialog)) {
            endFastDrag(*editor->preview);
        }
        return TRUE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        // The colour messages are an exception among dialog messages: the brush is returned
        // directly as the procedure's result. The text background is set to match it, or the
        // labels would stand in boxes of another colour.
        SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
        return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
    case WM_QUERYNEWPALETTE:
        if (editor) realiseEditorPalette(dialog, editor->editorPalette);
        return TRUE;
    case WM_PALETTEISCHANGING: return TRUE;
    default: return FALSE;
    }
}

}  // namespace

// On acceptance the working copy replaces `lens` (all 100 slots and the
// count); otherwise `lens` is untouched. False only when the editor object
// cannot be allocated.
bool RunLensEditor(HWND parent, Lens& lens) {
    auto* editor = new (std::nothrow) LensEditor;
    if (!editor) return false;
    editor->workingLens = lens;
    INT_PTR code = DialogBoxParamA(moduleInstance(), MAKEINTRESOURCEA(IDD_LENS_EDITOR), parent, lensEditorProc,
                                   reinterpret_cast<LPARAM>(editor));
    // Anything but 1 counts as a cancel, including the -1 that DialogBoxParamA returns when the
    // dialog cannot be created.
    editor->endCode = code == 1 ? 1 : 0;
    if (editor->endCode == 1) lens = editor->workingLens;
    // The modal call has returned and the dialog is gone, so no window still refers to the editor.
    delete editor;
    return true;
}
