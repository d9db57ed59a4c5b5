// The element list's decisions on the working lens, free of any window:
// which row a click hits, scrolling, moving, duplicating, deleting and
// adding elements with their selection and scroll rules, and where the drop
// marker goes during a drag. The "ElemList" window (element_list_win32.cpp)
// turns messages into these calls and acts on what they report.
#pragma once

#include <cstdint>

#include "plugin/model/flare_records.h"

constexpr int kElementRowHeight = 15;
constexpr int kElementListX = 373, kElementListY = 80;
constexpr int kElementListWidth = 163, kElementListHeight = 218;
// The enabled box takes the columns left of this one.
constexpr int kEnabledBoxColumn = 14;

constexpr const char* kFullLensText = "Maximum Number of Elements Reached.";
constexpr const char* kFullLensTitle = "Alert";

// What the list shows: the selected element (-1 for none), the element in
// the first row and how many whole rows fit.
struct ElementListView {
    int visibleRows = kElementListHeight / kElementRowHeight;
    int selected = -1;
    int top = 0;
};

// The position a vertical scroll bar with range 0 .. count - 1 and page
// `visibleRows` settles on for a requested position: 0 .. count - visibleRows.
int clampedScrollPosition(int requested, int count, int visibleRows);

// The last row a paint draws: up to one row past the whole rows, so the
// partly visible row shows too.
int lastPaintedElement(const ElementListView& view, int count);

// Scroll bar codes as the scroll message carries them.
enum ScrollCode : int {
    kScrollLineUp = 0,
    kScrollLineDown = 1,
    kScrollPageUp = 2,
    kScrollPageDown = 3,
    kScrollThumbPosition = 4,
    kScrollThumbTrack = 5,
};

// The last thumb-track position seen by any element list; it outlives the
// editor run (0 when the module is loaded).
extern int lastThumbTrackPosition;

// A scroll message. Returns false when nothing at all happens (a thumb track
// to the position last tracked); otherwise view.top is the new top, already
// clamped as the scroll bar clamps it, and the list repaints.
bool scrollElementList(ElementListView& view, int count, int code, int thumbPosition);

// What a button press on the list did.
enum class ListPress {
    deselected,   // below the last row: nothing selected
    toggled,      // on the enabled box: the element switched on or off
    dragStarted,  // on a name: selected, and a drag begins
};
ListPress pressElementList(Lens& lens, ElementListView& view, int x, int y);

// Where the pointer is during a drag, decided from whether it is over the
// list's client area, the new-element icon or the delete icon, and its
// y in the list's client coordinates.
enum class DragPointer { list, newIcon, deleteIcon, scrollDown, scrollUp, outside };
DragPointer classifyDragPointer(bool overList, bool overNewIcon, bool overDeleteIcon, int clientY);

// The view row of the drop marker for the pointer at client y over the
// list: rows below the last element target the last one.
int dropMarkerRow(const ElementListView& view, int count, int clientY);

// The y of the drop marker's line at view row d: the row's top edge above
// the selected row, its bottom edge below it. False: no line (d is the
// selected row itself). The line runs from x = 15 to the client width - 1.
bool dropMarkerLineY(const ElementListView& view, int d, int& y);
constexpr int kDropMarkerLeft = 15;

// The index a drop at client y over the list moves the selected element to.
int dropTargetIndex(const ElementListView& view, int count, int clientY);

// What an operation that may change the lens did.
enum class ListChange {
    none,      // nothing changed
    full,      // refused: the lens holds 100 elements (show the "Alert" box)
    changed,   // the lens changed: the scroll bar is at view.top, the
               // selection went to view.selected; repaint, report the
               // selection and ask for a render under the wait cursor
};

// Moves the selected element to index `to`; the elements between shift by
// one, and the selection follows the element. `changed` when the order
// changed: the render order is the lens order, so the preview renders
// again (the panel keeps showing the same element). A move onto its own
// index (a click without movement) is `none`.
ListChange moveSelectedElement(Lens& lens, ElementListView& view, int to);

// A copy of the selected element appended to the lens and selected.
ListChange duplicateSelectedElement(Lens& lens, ElementListView& view);

// Removes the selected element; the selection stays at its index, moves to
// the previous element when the last one went and is -1 when none is left.
ListChange deleteSelectedElement(Lens& lens, ElementListView& view);

// Appends an element of the type at `listIndex` of the add-element list
// with its defaults, anamorphic like element 0, and selects it. An index
// outside the list changes nothing; a full lens is refused first.
ListChange addElement(Lens& lens, ElementListView& view, int listIndex);

// After a load: nothing selected, first row on top.
void resetViewAfterLoad(ElementListView& view);

// A double-click at client y opens the name dialog of the selected element
// when it lands on a row with an element and one is selected.
bool doubleClickOpensNameDialog(const ElementListView& view, int count, int clientY);
