// The Lens Editor: the modal dialog (IDD_LENS_EDITOR) in which the user
// edits a private copy of the lens, the working lens, which is handed back
// only when the user accepts. The dialog owns its components: the element
// list, the preview and the parameter panel, created in that order when it
// opens and destroyed when it closes.
//
// Components talk to the dialog with WM_COMMAND IDC_ELEMENT_LIST (the lens
// changed: render the preview again; lParam != 0 asks for the wait cursor)
// and UM_SELECT_ELEMENT (wParam: the element the panel shows, -1 for none).
#pragma once

#include <windows.h>

#include "plugin/model/flare_records.h"
#include "plugin/ui/flare/lens_editor_seam_win32.h"  // RunLensEditor, the way in from "Flare Style..."

struct ElementList;
struct EditorPreview;
struct ParameterPanel;

struct LensEditor {
    int endCode = 0;  // 1 accepted, 0 rejected
    Lens workingLens;
    HWND dialog = nullptr;
    ElementList* list = nullptr;
    EditorPreview* preview = nullptr;
    ParameterPanel* panel = nullptr;
    bool paletteMode = false;  // the screen has 8 bits per pixel
    HPALETTE editorPalette = nullptr;
    HBITMAP buttonUp = nullptr;    // bitmap 109, the clipboard button up
    HBITMAP buttonDown = nullptr;  // bitmap 110, held
    bool clipboardShown = false;
    HWND tooltips = nullptr;  // the icons' and the clipboard button's tips; none when it cannot be made
};
