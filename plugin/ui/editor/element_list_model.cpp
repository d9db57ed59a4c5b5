/*
 * Works out what the element list's scrolling, presses, drags and edits do to a Lens and an
 * ElementListView, without touching a window. A press selects a row, a drag is then classified and
 * turned into a marker and a target index, and the move, duplicate and delete functions act on
 * view.selected. The elements stay packed from 0 to count - 1, and -1 stands for no selection. The
 * return values tell the caller what happened, while drawing is left to it.
 */
#include "plugin/ui/editor/element_list_model.h"

#include <algorithm>

#include "plugin/model/element_defaults.h"
#include "plugin/model/element_types.h"

// Shared by all lists; scrollElementList compares against it to drop repeated thumb messages.
int lastThumbTrackPosition = 0;

namespace {

// Also turns away -1, so edits without a selection change nothing.
bool validIndex(const Lens& lens, int i) { return i >= 0 && i < lens.count; }

// The scroll bar after a change of the lens: its position goes to the
// rows that show the end of the list.
void scrollToEnd(ElementListView& view, int count) {
    view.top = clampedScrollPosition(std::max(0, count - view.visibleRows), count, view.visibleRows);
}

}  // namespace

int clampedScrollPosition(int requested, int count, int visibleRows) {
    // With 12 elements and 8 visible rows the highest top is 4. A list shorter than the view would
    // give a negative limit, which std::clamp must not get, so it becomes 0.
    int highest = std::max(0, count - visibleRows);
    return std::clamp(requested, 0, highest);
}

int lastPaintedElement(const ElementListView& view, int count) {
    // Reaches one row past visibleRows, so a partly visible row is painted too. An empty list
    // gives -1.
    return std::min(count - 1, view.top + view.visibleRows);
}

bool scrollElementList(ElementListView& view, int count, int code, int thumbPosition) {
    int top = view.top;
    switch (code) {
    case kScrollLineUp:
        if (top > 0) top -= 1;
        break;
    case kScrollLineDown:
        if (top < count - view.visibleRows) top += 1;
        break;
    case kScrollPageUp: top -= std::min(view.visibleRows, top); break;
    // May go past the last full page, which the clamp below corrects: with 20 elements, 8 visible
    // and top 10, it gives 18 and then 12.
    case kScrollPageDown: top += std::min(view.visibleRows, count - top); break;
    case kScrollThumbPosition: top = thumbPosition; break;
    case kScrollThumbTrack:
        // False tells the caller that the thumb has not moved, so nothing needs drawing.
        if (thumbPosition == lastThumbTrackPosition) return false;
        lastThumbTrackPosition = thumbPosition;
        top = thumbPosition;
        break;
    default: break;
    }
    view.top = clampedScrollPosition(top, count, view.visibleRows);
    return true;
}

ListPress pressElementList(Lens& lens, ElementListView& view, int x, int y) {
    int row = view.top + y / kElementRowHeight;
    if (row >= lens.count || row < 0) {
        view.selected = -1;
        return ListPress::deselected;
    }
    // A press in the box column switches the element on or off and leaves the selection as it was.
    if (x < kEnabledBoxColumn) {
        FlareElement& e = lens.elements[row];
        e.enabled = e.enabled ? 0 : 1;
        return ListPress::toggled;
    }
    view.selected = row;
    return ListPress::dragStarted;
}

// The order decides: the list and the icons win over scrolling, so an icon above or below the
// list's height still takes the drop.
DragPointer classifyDragPointer(bool overList, bool overNewIcon, bool overDeleteIcon, int clientY) {
    if (overList) return DragPointer::list;
    if (overNewIcon) return DragPointer::newIcon;
    if (overDeleteIcon) return DragPointer::deleteIcon;
    if (clientY > kElementListHeight) return DragPointer::scrollDown;
    if (clientY < 0) return DragPointer::scrollUp;
    return DragPointer::outside;
}

int dropMarkerRow(const ElementListView& view, int count, int clientY) {
    int d = clientY / kElementRowHeight;
    // Below the last element the marker stays on it: with 5 elements and top 2, screen row 6
    // becomes 2.
    if (view.top + d >= count) d = count - view.top - 1;
    return d;
}

bool dropMarkerLineY(const ElementListView& view, int d, int& y) {
    int s = view.selected - view.top;
    // The line goes above the target row when the element moves up and below it when it moves
    // down, which is where moveSelectedElement puts it. On its own row there is no line and y is
    // left alone.
    if (d < s) {
        y = d * kElementRowHeight + 1;
        return true;
    }
    if (d > s) {
        y = d * kElementRowHeight + 14;
        return true;
    }
    return false;
}

int dropTargetIndex(const ElementListView& view, int count, int clientY) {
    return std::min(view.top + clientY / kElementRowHeight, count - 1);
}

ListChange moveSelectedElement(Lens& lens, ElementListView& view, int to) {
    int from = view.selected;
    if (!validIndex(lens, from) || !validIndex(lens, to) || from == to) return ListChange::none;
    // Kept aside because the shift overwrites its place. Moving 4 to 1 shifts 1..3 up by one;
    // moving 1 to 3 shifts 2..3 down.
    FlareElement moving = lens.elements[from];
    if (to < from) {
        // The ranges overlap towards higher indices, so copying starts from the end; a forward
        // copy would repeat the first element.
        std::copy_backward(lens.elements + to, lens.elements + from, lens.elements + from + 1);
    } else if (to > from) {
        std::copy(lens.elements + from + 1, lens.elements + to + 1, lens.elements + from);
    }
    lens.elements[to] = moving;
    view.selected = to;
    return ListChange::changed;
}

ListChange duplicateSelectedElement(Lens& lens, ElementListView& view) {
    if (lens.count >= kMaxLensElements) return ListChange::full;
    if (!validIndex(lens, view.selected)) return ListChange::none;
    // The copy goes to the end of the list, not beside its original, and becomes the selection.
    lens.elements[lens.count] = lens.elements[view.selected];
    lens.count += 1;
    scrollToEnd(view, lens.count);
    view.selected = lens.count - 1;
    return ListChange::changed;
}

ListChange deleteSelectedElement(Lens& lens, ElementListView& view) {
    if (!validIndex(lens, view.selected)) return ListChange::none;
    std::copy(lens.elements + view.selected + 1, lens.elements + lens.count, lens.elements + view.selected);
    lens.count -= 1;
    // The selection keeps its index and so falls on the next element. After the last one is
    // deleted it steps back, and to -1 when the list is empty.
    if (view.selected == lens.count) view.selected -= 1;
    scrollToEnd(view, lens.count);
    return ListChange::changed;
}

ListChange addElement(Lens& lens, ElementListView& view, int listIndex) {
    if (lens.count >= kMaxLensElements) return ListChange::full;
    if (listIndex < 0 || listIndex >= kElementTypeCount) return ListChange::none;
    FlareElement& added = lens.elements[lens.count];
    setDefaultElement(kElementTypes[listIndex].code, added);
    // In an empty lens element 0 is the new one, which keeps its default.
    added.anamorphic = lens.elements[0].anamorphic;
    lens.count += 1;
    scrollToEnd(view, lens.count);
    view.selected = lens.count - 1;
    return ListChange::changed;
}

void resetViewAfterLoad(ElementListView& view) {
    view.top = 0;
    view.selected = -1;
}

bool doubleClickOpensNameDialog(const ElementListView& view, int count, int clientY) {
    // The row must hold an element and something must be selected, since a press in the box column
    // may leave the selection at -1.
    return view.top + clientY / kElementRowHeight < count && view.selected != -1;
}
