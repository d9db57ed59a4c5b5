// The "ElemList" window: paints the working lens one row per element and
// turns clicks, drags, scrolling and double-clicks into the list model's
// operations (element_list_model.h), reporting changes to the editor.
#include <windowsx.h>

#include <new>

#include "plugin/host/module_state.h"
#include "plugin/resources/resource_ids.h"
#include "plugin/ui/controls/ui_messages_win32.h"
#include "plugin/ui/controls/window_class_win32.h"
#include "plugin/ui/editor/element_list_win32.h"
#include "plugin/ui/editor/element_name.h"
#include "plugin/ui/editor/lens_editor_win32.h"

namespace {

constexpr const char* kListClassName = "ElemList";

HINSTANCE moduleInstance() { return static_cast<HINSTANCE>(gModuleInstance); }

Lens& lensOf(ElementList& list) { return list.editor->workingLens; }

// Invalidates the whole client area, and UpdateWindow then paints it at once instead of waiting
// for the message queue. The rows are therefore current before a caller goes on to lensChanged.
void repaint(ElementList& list, bool erase = true) {
    InvalidateRect(list.window, nullptr, erase ? TRUE : FALSE);
    UpdateWindow(list.window);
}

// Sets range, page and position together, as a change in the element count needs. Windows limits
// the position to nMax - nPage + 1: 20 elements and 14 whole rows give a range of 0 .. 19 and a
// top of at most 6.
void setScrollBar(ElementList& list) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // An empty lens keeps the range 0 .. 0: nothing to scroll either way.
    info.nMax = lensOf(list).count > 0 ? lensOf(list).count - 1 : 0;
    info.nPage = static_cast<UINT>(list.view.visibleRows);
    info.nPos = list.view.top;
    SetScrollInfo(list.window, SB_VERT, &info, TRUE);
}

// Scrolling leaves the element count alone, so only the position is sent and range and page stay
// as setScrollBar left them.
void setScrollPosition(ElementList& list) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    info.nPos = list.view.top;
    SetScrollInfo(list.window, SB_VERT, &info, TRUE);
}

// SendMessageA returns only after the dialog has handled the message. A selection of -1 survives
// the trip through WPARAM, because lensEditorProc casts it back to int.
void selectionChanged(ElementList& list) {
    SendMessageA(list.editor->dialog, UM_SELECT_ELEMENT, static_cast<WPARAM>(list.view.selected), 0);
}

// Poses as a command from the list's own control id. The 1 in lParam reaches previewLensChanged as
// true.
void lensChanged(ElementList& list) {
    SendMessageA(list.editor->dialog, WM_COMMAND, MAKEWPARAM(IDC_ELEMENT_LIST, 0), 1);
}

// What every structural change (duplicate, delete, add) reports.
void reportChange(ElementList& list, ListChange change) {
    if (change == ListChange::full) {
        MessageBoxA(list.window, kFullLensText, kFullLensTitle, MB_OK | MB_ICONWARNING);
        return;
    }
    if (change != ListChange::changed) return;
    // The scroll bar must be set before the repaint: paint reads view.top back from it, so the
    // other order would draw the old position and overwrite the new top with it.
    setScrollBar(list);
    repaint(list);
    selectionChanged(list);
    lensChanged(list);
}

void paint(ElementList& list) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(list.window, &ps);
    RECT client;
    GetClientRect(list.window, &client);
    list.clientWidth = client.right;
    // Takes the top row as the scroll bar has clamped it and writes it back to the view, so later
    // hit tests and drop rows refer to the rows drawn here.
    list.view.top = GetScrollPos(list.window, SB_VERT);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    const Lens& lens = lensOf(list);
    int last = lastPaintedElement(list.view, lens.count);
    for (int i = list.view.top; i <= last; ++i) {
        const FlareElement& e = lens.elements[i];
        // With top 3, element 5 lands in view row 2 and starts at y = 30.
        int y = (i - list.view.top) * kElementRowHeight;
        MoveToEx(dc, kEnabledBoxColumn, y, nullptr);
        LineTo(dc, kEnabledBoxColumn, y + kElementRowHeight);
        std::string name = editableNameText(e);
        TextOutA(dc, 16, y + 1, name.c_str(), static_cast<int>(name.size()));
        MoveToEx(dc, 0, y + kElementRowHeight, nullptr);
        LineTo(dc, kElementListWidth, y + kElementRowHeight);
        Rectangle(dc, 2, y + 2, 13, y + 13);
        // LineTo leaves out its end point, so both diagonals cover x = 2 .. 12, the same columns
        // as the box Rectangle has just drawn.
        if (e.enabled) {
            MoveToEx(dc, 2, y + 2, nullptr);
            LineTo(dc, 13, y + 13);
            MoveToEx(dc, 2, y + 12, nullptr);
            LineTo(dc, 13, y + 1);
        }
    }
    // The selected row may be scrolled out of view; s is then negative or past the last row and
    // the rectangle is clipped away. For s = 2 it covers y = 31 .. 44, which spares the row lines
    // at 30 and 45 and the divider at x = 14.
    if (list.view.selected != -1) {
        int s = list.view.selected - list.view.top;
        RECT highlight{15, s * kElementRowHeight + 1, 162, s * kElementRowHeight + 15};
        InvertRect(dc, &highlight);
    }
    SelectObject(dc, oldFont);
    EndPaint(list.window, &ps);
}

// Draws straight onto the window, outside WM_PAINT. Erasing is the same call with the white pen,
// which matches the class background, so it needs the same d and an unchanged view to hit the same
// line.
void drawDropMarker(ElementList& list, int d, int stockPen) {
    int y = 0;
    if (d < 0 || !dropMarkerLineY(list.view, d, y)) return;
    HDC dc = GetDC(list.window);
    HGDIOBJ old = SelectObject(dc, GetStockObject(stockPen));
    MoveToEx(dc, kDropMarkerLeft, y, nullptr);
    LineTo(dc, list.clientWidth - 1, y);
    SelectObject(dc, old);
    ReleaseDC(list.window, dc);
}

void eraseDropMarker(ElementList& list) {
    if (list.dropMarker != -1) drawDropMarker(list, list.dropMarker, WHITE_PEN);
}

// The new top goes to the scroll bar before the repaint because paint takes it from there. A false
// result means there is nothing to redraw.
void scroll(ElementList& list, int code, int thumb) {
    if (!scrollElementList(list.view, lensOf(list).count, code, thumb)) return;
    setScrollPosition(list);
    repaint(list);
}

bool screenPointIn(HWND window, POINT screen, bool clientArea) {
    RECT r;
    if (clientArea) {
        GetClientRect(window, &r);
        // A null target window means screen coordinates, and the 2 converts both corners of the
        // rectangle. Using the client area keeps the list's border and scroll bar from counting as
        // a row.
        MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
    } else {
        GetWindowRect(window, &r);
    }
    return PtInRect(&r, screen) != 0;
}

// Where the pointer at client point (x, y) of the list is during a drag,
// tested in screen coordinates against the list and the two icons.
DragPointer dragPointer(ElementList& list, int x, int y) {
    // During a drag the mouse is captured, so the point may lie outside the list and have negative
    // coordinates.
    POINT p{x, y};
    ClientToScreen(list.window, &p);
    HWND dialog = list.editor->dialog;
    return classifyDragPointer(screenPointIn(list.window, p, true),
                               screenPointIn(GetDlgItem(dialog, IDC_NEW_ELEMENT_ICON), p, false),
                               screenPointIn(GetDlgItem(dialog, IDC_DELETE_ELEMENT_ICON), p, false), y);
}

void buttonDown(ElementList& list, int x, int y) {
    switch (pressElementList(lensOf(list), list.view, x, y)) {
    case ListPress::deselected:
        selectionChanged(list);
        repaint(list);
        break;
    case ListPress::toggled:
        // Only the lens change is reported here; the parameter panel gets no selection message for
        // a toggle.
        repaint(list);
        lensChanged(list);
        break;
    case ListPress::dragStarted:
        // The capture brings moves and the release to this window even when the pointer is over an
        // icon or outside the dialog. A plain click on a name also takes this path and ends as a
        // move onto its own index.
        SetCapture(list.window);
        list.dragging = true;
        repaint(list);
        selectionChanged(list);
        break;
    }
}

void mouseMove(ElementList& list, int x, int y) {
    if (!list.dragging) return;
    switch (dragPointer(list, x, y)) {
    case DragPointer::list: {
        int d = dropMarkerRow(list.view, lensOf(list).count, y);
        SetCursor(list.dragCursor);
        // The old marker is erased before the new one is drawn. If the pointer is still in the
        // same row, the other order would wipe out the fresh line.
        eraseDropMarker(list);
        drawDropMarker(list, d, BLACK_PEN);
        list.dropMarker = d;
        break;
    }
    case DragPointer::newIcon:
        eraseDropMarker(list);
        SetCursor(list.dragCursor);
        break;
    case DragPointer::deleteIcon: SetCursor(list.dragCursor); break;
    // Scrolls one line per mouse move; no timer runs, so a pointer held still outside the list
    // does not keep scrolling.
    case DragPointer::scrollDown:
        scroll(list, kScrollLineDown, 0);
        SetCursor(list.dragCursor);
        break;
    case DragPointer::scrollUp:
        scroll(list, kScrollLineUp, 0);
        SetCursor(list.dragCursor);
        break;
    case DragPointer::outside:
        eraseDropMarker(list);
        SetCursor(list.noEntryCursor);
        break;
    }
}

// Ends a drag: the marker goes, the capture is given back.
void endDrag(ElementList& list) {
    eraseDropMarker(list);
    list.dropMarker = -1;
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED to this window while it runs;
    // with dragging already false, that handler does not enter endDrag a second time.
    list.dragging = false;
    // When the drag ends because another window took the capture, that window owns it now and it
    // must not be released here.
    if (GetCapture() == list.window) ReleaseCapture();
}

void buttonUp(ElementList& list, int x, int y) {
    if (!list.dragging) return;
    DragPointer where = dragPointer(list, x, y);
    // The capture goes before any message box of the drop can appear.
    endDrag(list);
    switch (where) {
    case DragPointer::list: {
        const int to = dropTargetIndex(list.view, lensOf(list).count, y);
        const bool reordered = moveSelectedElement(lensOf(list), list.view, to) == ListChange::changed;
        // Repaints even when the order stayed the same, so whatever the white erasing line passed
        // over is drawn again.
        repaint(list);
        if (reordered) lensChanged(list);  // the render order is the lens order
        break;
    }
    // Dropping on the new-element icon duplicates the dragged element, while clicking that icon
    // opens the add dialog.
    case DragPointer::newIcon: reportChange(list, duplicateSelectedElement(lensOf(list), list.view)); break;
    case DragPointer::deleteIcon: deleteSelectedElement(list); break;
    // A release outside the list and the icons, or in a scroll zone, ends the drag and leaves the
    // lens as it is.
    default: break;
    }
}

// Windows sends press, release, double-click, release. The first press has already selected the
// row and its release has ended the drag, so the dialog edits the current selection. A new name
// redraws the list but sends no lensChanged.
void doubleClick(ElementList& list, int y) {
    if (!doubleClickOpensNameDialog(list.view, lensOf(list).count, y)) return;
    if (editElementName(list.editor->dialog, list)) repaint(list);
}

LRESULT CALLBACK listWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The record arrives as the creation parameter and is kept in the window's user data, where
    // the next lines look it up for later messages.
    if (message == WM_CREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return 0;
    }
    auto* list = reinterpret_cast<ElementList*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // Until createElementList has filled in list->window, and again once destroyElementList has
    // cleared the user data, messages get default handling.
    if (!list || !list->window) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: paint(*list); return 0;
    case WM_VSCROLL: scroll(*list, LOWORD(wParam), HIWORD(wParam)); break;
    case WM_LBUTTONDOWN: buttonDown(*list, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); break;
    // GET_X_LPARAM and GET_Y_LPARAM keep the sign. One pixel above the list must read as -1 and
    // not 65535 for the drag zones to work.
    case WM_MOUSEMOVE: mouseMove(*list, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_LBUTTONUP: buttonUp(*list, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); break;
    case WM_LBUTTONDBLCLK: doubleClick(*list, GET_Y_LPARAM(lParam)); break;
    case WM_CAPTURECHANGED:
        // Capture taken away mid-drag (another window, a system key): the
        // drag ends without a drop.
        if (list->dragging && reinterpret_cast<HWND>(lParam) != window) endDrag(*list);
        break;
    default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool registerListClass(HINSTANCE instance) {
    // Without CS_DBLCLKS Windows would send a second plain press instead of WM_LBUTTONDBLCLK, and
    // the name dialog would never open.
    WindowClass list = {kListClassName, listWindowProc, CS_DBLCLKS};
    list.background = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    return registerWindowClass(instance, list) != WindowClassRegistration::failed;
}

void placeAndShow(HWND dialog, int id, int x, int y) {
    SetWindowPos(GetDlgItem(dialog, id), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
}

}  // namespace

// Fails in two ways: nullptr when there is no memory, or a record with status -7 and a null
// window. The second kind still has to go through destroyElementList.
ElementList* createElementList(LensEditor& editor) {
    auto* list = new (std::nothrow) ElementList;
    if (!list) return nullptr;
    list->editor = &editor;
    HINSTANCE instance = moduleInstance();
    HWND window = nullptr;
    if (registerListClass(instance)) {
        // The style leaves out WS_VISIBLE, so the list stays hidden until its rows and scroll bar
        // are set up and ShowWindow is called.
        window = CreateWindowExA(0, kListClassName, "", WS_CHILD | WS_BORDER | WS_VSCROLL, kElementListX,
                                 kElementListY, kElementListWidth, kElementListHeight, editor.dialog,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_ELEMENT_LIST)), instance, list);
    }
    if (!window) {
        list->status = -7;
        return list;
    }
    list->window = window;
    RECT client;
    GetClientRect(window, &client);
    // Measured from the real client area because the border takes part of the height: 216 pixels
    // hold 216 / 15 = 14 whole rows, with 6 pixels left for a partly visible one.
    list->view.visibleRows = client.bottom / kElementRowHeight;
    list->clientWidth = client.right;
    list->view.selected = -1;
    list->view.top = 0;
    list->dropMarker = -1;
    placeAndShow(editor.dialog, IDC_ELEMENTS_LABEL, 389, 63);
    placeAndShow(editor.dialog, IDC_NEW_ELEMENT_ICON, 405, 304);
    placeAndShow(editor.dialog, IDC_DELETE_ELEMENT_ICON, 460, 304);
    list->noEntryCursor = LoadCursor(nullptr, IDC_NO);
    list->dragCursor = LoadCursorA(instance, MAKEINTRESOURCEA(IDC_DRAG_CURSOR));
    if (!list->dragCursor) list->dragCursor = LoadCursor(nullptr, IDC_ARROW);
    setScrollBar(*list);
    ShowWindow(window, SW_SHOW);
    list->addDialogPosition = POINT{495, 370};
    return list;
}

void destroyElementList(ElementList* list) {
    if (!list) return;
    if (list->window) {
        // Detaches the record first, so messages sent while the window is being destroyed no
        // longer reach it.
        SetWindowLongPtrA(list->window, GWLP_USERDATA, 0);
        DestroyWindow(list->window);
    }
    // A window class can only be unregistered once its windows are gone, so this follows
    // DestroyWindow.
    UnregisterClassA(kListClassName, moduleInstance());
    delete list;
}

void deleteSelectedElement(ElementList& list) {
    // The two arguments select the list model's overload; this function adds the window's part.
    // With nothing changed, no message goes out.
    ListChange change = deleteSelectedElement(lensOf(list), list.view);
    if (change != ListChange::changed) return;
    setScrollBar(list);
    selectionChanged(list);
    repaint(list);
    lensChanged(list);
}

ListChange addElement(ElementList& list, int listIndex) {
    const ListChange change = addElement(lensOf(list), list.view, listIndex);
    reportChange(list, change);
    return change;
}

// The loaded lens may have a different element count, so the scroll bar is rebuilt before anything
// is painted. The panel then receives selection -1, and the preview is told of the new lens last.
void resetAfterLoad(ElementList& list) {
    resetViewAfterLoad(list.view);
    setScrollBar(list);
    RedrawWindow(list.editor->dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    repaint(list);
    selectionChanged(list);
    lensChanged(list);
}
