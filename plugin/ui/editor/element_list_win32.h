// The element list window (class "ElemList", id IDC_ELEMENT_LIST) of the
// Lens Editor and the element operations other parts of the editor call.
// Its decisions are element_list_model.h's; this is the window.
#pragma once

#include <windows.h>

#include "plugin/ui/editor/element_list_model.h"

struct LensEditor;

struct ElementList {
    LensEditor* editor = nullptr;
    HWND window = nullptr;
    ElementListView view;
    int clientWidth = kElementListWidth;
    int dropMarker = -1;  // view row of the drop marker, -1 for none
    HCURSOR noEntryCursor = nullptr;
    HCURSOR dragCursor = nullptr;
    bool dragging = false;
    POINT addDialogPosition{495, 370};  // where the add-element dialog opens
    int status = 0;                     // 0, or -7 when the window failed
};

// Creates the list for the editor's dialog; nullptr when its record cannot
// be allocated. A list whose status is not 0 is to be destroyed.
ElementList* createElementList(LensEditor& editor);
void destroyElementList(ElementList* list);

// Deletes the selected element (the delete icon, the add dialog's "X").
void deleteSelectedElement(ElementList& list);
// Adds an element of the add-element list's entry `listIndex`; what the
// list model answered (a refusal has shown its "Alert" box already).
ListChange addElement(ElementList& list, int listIndex);
// After a load replaced the lens: nothing selected, the first row on top.
void resetAfterLoad(ElementList& list);

// The add-element dialog, modal, owned by the editor dialog.
void openAddElementDialog(HWND editorDialog, ElementList& list);
// The "Edit Element Name" dialog for the selected element; true on OK.
bool editElementName(HWND editorDialog, ElementList& list);
