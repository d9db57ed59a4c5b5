// The element list's rules: scrolling, clicks, drags and the operations
// that change the lens, with their selection and scroll positions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "plugin/model/element_defaults.h"
#include "plugin/ui/editor/add_element_take_back.h"
#include "plugin/ui/editor/element_list_model.h"
#include "plugin/ui/editor/element_name.h"

namespace {

// A lens of n elements whose seed1 tells them apart (element i has seed1 i).
Lens numberedLens(int n) {
    // Slots from n on stay zeroed, which lets tests compare whole lenses byte by byte.
    Lens lens{};
    for (int i = 0; i < n; ++i) {
        setDefaultElement(kGlowBall, lens.elements[i]);
        // Written after the defaults, so that they cannot overwrite the number.
        lens.elements[i].seed1 = static_cast<int16_t>(i);
    }
    lens.count = n;
    return lens;
}

// Lists the seed1 values in lens order, each followed by a space, so a move or deletion can be
// checked as one string. Three untouched elements give "0 1 2 " with the space at the end.
std::string order(const Lens& lens) {
    std::string s;
    for (int i = 0; i < lens.count; ++i) s += std::to_string(lens.elements[i].seed1) + " ";
    return s;
}

TEST(ElementListScroll, TwentyElementsPageDownStopsAtSix) {
    ElementListView view;
    EXPECT_EQ(view.visibleRows, 14);
    // The view has 14 whole rows and paints one more that is cut off, so from top 0 the last
    // painted index is 0 + 14, limited to the last element.
    EXPECT_EQ(lastPaintedElement(view, 20), 14);  // the fifteenth row partly visible
    ASSERT_TRUE(scrollElementList(view, 20, kScrollPageDown, 0));
    EXPECT_EQ(view.top, 6);  // 14 asked for; the scroll bar stops at 19 - 14 + 1
    EXPECT_EQ(lastPaintedElement(view, 20), 19);
}

TEST(ElementListScroll, CodesAndTheirLimits) {
    struct Case {
        int top, count, code, thumb, expected;
    };
    // The top stays between 0 and the count minus 14, or at 0 for a short list. A page is 14 rows:
    // from 20 it goes to 6 or 26. Thumb position 39 in 40 elements is cut to 26. An unknown code
    // keeps the top but still returns true.
    const Case cases[] = {
        {0, 20, kScrollLineUp, 0, 0},       {3, 20, kScrollLineUp, 0, 2},
        {5, 20, kScrollLineDown, 0, 6},     {6, 20, kScrollLineDown, 0, 6},
        {0, 10, kScrollLineDown, 0, 0},     {5, 40, kScrollPageUp, 0, 0},
        {20, 40, kScrollPageUp, 0, 6},      {20, 40, kScrollPageDown, 0, 26},
        {0, 40, kScrollThumbPosition, 9, 9}, {0, 40, kScrollThumbPosition, 39, 26},
        {4, 40, 8 /* SB_ENDSCROLL */, 0, 4},
    };
    for (const Case& c : cases) {
        ElementListView view;
        view.top = c.top;
        EXPECT_TRUE(scrollElementList(view, c.count, c.code, c.thumb));
        EXPECT_EQ(view.top, c.expected) << "code " << c.code << " from " << c.top;
    }
}

TEST(ElementListScroll, ThumbTrackToTheLastTrackedPositionDoesNothing) {
    // This variable is shared by all views and outlives the test, so it is set to 0 here and again
    // at the end to keep the tests independent of their order.
    lastThumbTrackPosition = 0;
    ElementListView view;
    view.top = 3;
    // Position 0 equals the last tracked one, so the call is refused and the top stays at 3
    // instead of going to 0.
    EXPECT_FALSE(scrollElementList(view, 40, kScrollThumbTrack, 0));
    EXPECT_EQ(view.top, 3);
    EXPECT_TRUE(scrollElementList(view, 40, kScrollThumbTrack, 7));
    EXPECT_EQ(view.top, 7);
    EXPECT_EQ(lastThumbTrackPosition, 7);
    view.top = 2;  // scrolled elsewhere since
    // The comparison is with the last tracked position and not with the view's top, so 7 is
    // refused although the view now stands at 2.
    EXPECT_FALSE(scrollElementList(view, 40, kScrollThumbTrack, 7));
    EXPECT_EQ(view.top, 2);
    // A thumb position does not count as tracked.
    EXPECT_TRUE(scrollElementList(view, 40, kScrollThumbPosition, 12));
    EXPECT_EQ(lastThumbTrackPosition, 7);
    lastThumbTrackPosition = 0;
}

TEST(ElementListPress, BelowTheLastRowDeselectsTheBoxTogglesANameSelects) {
    Lens lens = numberedLens(3);
    ElementListView view;
    // Rows are 15 pixels high, so y = 33 lies in row 2, and x = 40 is to the right of the box.
    // Pressing a name selects it at once and starts a possible drag.
    EXPECT_EQ(pressElementList(lens, view, 40, 2 * 15 + 3), ListPress::dragStarted);
    EXPECT_EQ(view.selected, 2);

    // Toggling row 0 switches it off and on and keeps the selection.
    EXPECT_EQ(pressElementList(lens, view, 13, 4), ListPress::toggled);
    EXPECT_EQ(lens.elements[0].enabled, 0);
    EXPECT_EQ(view.selected, 2);
    lens.elements[1].enabled = 7;  // any nonzero value counts as on
    // Switching off writes 0 whatever nonzero value was there, and switching on again writes 1.
    EXPECT_EQ(pressElementList(lens, view, 0, 15), ListPress::toggled);
    EXPECT_EQ(lens.elements[1].enabled, 0);
    EXPECT_EQ(pressElementList(lens, view, 5, 0), ListPress::toggled);
    EXPECT_EQ(lens.elements[0].enabled, 1);
    EXPECT_EQ(view.selected, 2);

    // y = 45 is the first pixel below three rows. The press clears the selection and leaves the
    // elements alone.
    EXPECT_EQ(pressElementList(lens, view, 40, 3 * 15), ListPress::deselected);
    EXPECT_EQ(view.selected, -1);
    EXPECT_EQ(order(lens), "0 1 2 ");
}

TEST(ElementListDrag, RowFiveOntoRowTwoMarksTheTopEdgeAndShifts) {
    Lens lens = numberedLens(8);
    ElementListView view;
    ASSERT_EQ(pressElementList(lens, view, 60, 5 * 15 + 7), ListPress::dragStarted);
    int d = dropMarkerRow(view, lens.count, 2 * 15 + 7);
    EXPECT_EQ(d, 2);
    int y = 0;
    // Element 5 is dragged upwards, so it will land before row 2 and the line is drawn near that
    // row's top, at 30 + 1 = 31.
    ASSERT_TRUE(dropMarkerLineY(view, d, y));
    EXPECT_EQ(y, 2 * 15 + 1);
    // Element 5 takes index 2 and elements 2 to 4 move down by one. The selection follows the
    // moved element, not its old index.
    EXPECT_EQ(moveSelectedElement(lens, view, dropTargetIndex(view, lens.count, 2 * 15 + 7)), ListChange::changed);
    EXPECT_EQ(order(lens), "0 1 5 2 3 4 6 7 ");
    EXPECT_EQ(view.selected, 2);
}

TEST(ElementListDrag, DownwardsMarksTheBottomEdgeAndOwnRowNone) {
    Lens lens = numberedLens(8);
    ElementListView view;
    view.top = 0;
    view.selected = 1;
    int y = 0;
    // Downwards the element lands after the target row, so the line is drawn at that row's bottom,
    // 60 + 14 = 74.
    ASSERT_TRUE(dropMarkerLineY(view, 4, y));
    EXPECT_EQ(y, 4 * 15 + 14);
    // On the dragged element's own row a drop would change nothing, so no line is drawn.
    EXPECT_FALSE(dropMarkerLineY(view, 1, y));
    EXPECT_EQ(moveSelectedElement(lens, view, 4), ListChange::changed);  // a new order renders again
    EXPECT_EQ(order(lens), "0 2 3 4 1 5 6 7 ");
    EXPECT_EQ(view.selected, 4);
    // A click without movement: a move onto its own index, nothing to render.
    EXPECT_EQ(moveSelectedElement(lens, view, 4), ListChange::none);
    EXPECT_EQ(order(lens), "0 2 3 4 1 5 6 7 ");
}

TEST(ElementListDrag, BelowTheLastRowTargetsTheLastElement) {
    Lens lens = numberedLens(4);
    ElementListView view;
    view.selected = 0;
    // y = 200 would be row 13, but there are four elements, so the row is cut to 3.
    EXPECT_EQ(dropMarkerRow(view, lens.count, 200), 3);
    EXPECT_EQ(dropTargetIndex(view, lens.count, 200), 3);
    moveSelectedElement(lens, view, dropTargetIndex(view, lens.count, 200));
    EXPECT_EQ(order(lens), "1 2 3 0 ");
    // Scrolled: rows count from the top element.
    Lens many = numberedLens(30);
    ElementListView scrolled;
    scrolled.top = 10;
    scrolled.selected = 12;
    // 217 / 15 is row 14 of the view. The marker uses this view row, while the move needs the lens
    // index, 10 + 14 = 24.
    EXPECT_EQ(dropMarkerRow(scrolled, many.count, 217), 14);
    EXPECT_EQ(dropTargetIndex(scrolled, many.count, 217), 24);
    int y = 0;
    // View row 0 is element 10, which lies before the selected element 12, so the marker goes to
    // the top edge. Comparing 0 with 12 directly would hide a mistake further down the list.
    ASSERT_TRUE(dropMarkerLineY(scrolled, 0, y));
    EXPECT_EQ(y, 1);
}

TEST(ElementListDrag, PointerPlaces) {
    // The three flags stand for the list, the new icon and the delete icon and are looked at
    // before y. With none set, y = 219 or more scrolls down, a negative y scrolls up, and the rest
    // is outside.
    EXPECT_EQ(classifyDragPointer(true, false, false, 100), DragPointer::list);
    EXPECT_EQ(classifyDragPointer(false, true, false, 230), DragPointer::newIcon);
    EXPECT_EQ(classifyDragPointer(false, false, true, 230), DragPointer::deleteIcon);
    EXPECT_EQ(classifyDragPointer(false, false, false, 219), DragPointer::scrollDown);
    EXPECT_EQ(classifyDragPointer(false, false, false, 218), DragPointer::outside);
    EXPECT_EQ(classifyDragPointer(false, false, false, -1), DragPointer::scrollUp);
    EXPECT_EQ(classifyDragPointer(false, false, false, 50), DragPointer::outside);  // beside the list
}

TEST(ElementListDuplicate, CopiesToTheEndAndSelectsTheCopy) {
    Lens lens = numberedLens(20);
    ElementListView view;
    view.selected = 3;
    ASSERT_EQ(duplicateSelectedElement(lens, view), ListChange::changed);
    EXPECT_EQ(lens.count, 21);
    EXPECT_EQ(lens.elements[20].seed1, 3);
    EXPECT_EQ(view.selected, 20);
    // The top moves to 21 - 14 = 7, which makes the new copy the last whole row.
    EXPECT_EQ(view.top, 7);
}

TEST(ElementListDuplicate, AHundredElementsAreAFullLens) {
    Lens lens = numberedLens(100);
    ElementListView view;
    view.selected = 50;
    view.top = 40;
    // A full lens has to be refused before anything is written, so the whole lens is compared and
    // not just its count.
    Lens before = lens;
    EXPECT_EQ(duplicateSelectedElement(lens, view), ListChange::full);
    EXPECT_EQ(std::memcmp(&lens, &before, sizeof lens), 0);
    EXPECT_EQ(view.selected, 50);
    EXPECT_EQ(view.top, 40);
    EXPECT_STREQ(kFullLensText, "Maximum Number of Elements Reached.");
    EXPECT_STREQ(kFullLensTitle, "Alert");
}

TEST(ElementListDelete, LastSelectsThePreviousOnlyLeavesNothing) {
    Lens lens = numberedLens(3);
    ElementListView view;
    view.selected = 2;
    // Index 2 no longer exists after the deletion, so the selection steps back to the new last
    // element.
    ASSERT_EQ(deleteSelectedElement(lens, view), ListChange::changed);
    EXPECT_EQ(order(lens), "0 1 ");
    EXPECT_EQ(view.selected, 1);

    view.selected = 0;
    ASSERT_EQ(deleteSelectedElement(lens, view), ListChange::changed);
    EXPECT_EQ(order(lens), "1 ");
    EXPECT_EQ(view.selected, 0);  // the next element moved into its place

    ASSERT_EQ(deleteSelectedElement(lens, view), ListChange::changed);
    EXPECT_EQ(lens.count, 0);
    EXPECT_EQ(view.selected, -1);
    EXPECT_EQ(view.top, 0);
    // With no selection there is nothing to delete, and the call has to notice this before it uses
    // -1 as an index.
    EXPECT_EQ(deleteSelectedElement(lens, view), ListChange::none);
}

TEST(ElementListDelete, ScrollsSoTheEndStaysInView) {
    Lens lens = numberedLens(30);
    ElementListView view;
    view.top = 2;
    view.selected = 5;
    ASSERT_EQ(deleteSelectedElement(lens, view), ListChange::changed);
    // After each deletion the view goes to the end of the list, even from top 2, while the
    // selection keeps its index 5 and now names the former element 6.
    EXPECT_EQ(view.top, 15);  // 29 - 14
    EXPECT_EQ(view.selected, 5);
    EXPECT_EQ(lens.elements[5].seed1, 6);
}

TEST(ElementListAdd, ThreeGlowBallsAreAppendedAndSelectedInTurn) {
    Lens lens{};
    ElementListView view;
    // Starting from a lens without elements, each addition goes to the end and becomes the
    // selection, so index, count and selection move on together.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(addElement(lens, view, 0), ListChange::changed);
        EXPECT_EQ(lens.count, i + 1);
        EXPECT_EQ(view.selected, i);
        EXPECT_EQ(lens.elements[i].type, kGlowBall);
        EXPECT_EQ(editableNameText(lens.elements[i]), "GlowBall");
        EXPECT_EQ(lens.elements[i].enabled, 1);
    }
    EXPECT_EQ(view.top, 0);
}

TEST(ElementListAdd, TakeBackRightAfterAnAdditionSelectsThePrevious) {
    Lens lens = numberedLens(2);
    ElementListView view;
    view.selected = 0;
    ASSERT_EQ(addElement(lens, view, 4), ListChange::changed);
    EXPECT_EQ(view.selected, 2);
    ASSERT_EQ(deleteSelectedElement(lens, view), ListChange::changed);  // "X"
    EXPECT_EQ(order(lens), "0 1 ");
    // The element before the deleted one is selected, which is 1 and not the 0 that was selected
    // before the addition.
    EXPECT_EQ(view.selected, 1);
}

TEST(AddElementTakeBack, TakesBackOnlyThisDialogsAdditionWhileItIsThere) {
    // The dialog opens on a full lens with an element selected: the refused
    // addition leaves nothing to take back, whatever is selected.
    Lens full = numberedLens(100);
    ElementListView view;
    view.selected = 40;
    // Remembers which addition can be undone. A fresh one remembers nothing, so an existing
    // selection alone is not enough.
    AddedElement added;
    EXPECT_FALSE(canTakeBack(added, full, view));
    noteAddition(added, addElement(full, view, 0), view);
    EXPECT_FALSE(canTakeBack(added, full, view));
    EXPECT_EQ(full.count, 100);

    // The 100th element is taken back even after the 101st was refused.
    Lens lens = numberedLens(99);
    view = ElementListView{};
    added = AddedElement{};
    noteAddition(added, addElement(lens, view, 0), view);
    ASSERT_TRUE(canTakeBack(added, lens, view));
    // This addition is refused, and noting a refusal has to keep the earlier record; otherwise the
    // 100th element could no longer be taken back.
    noteAddition(added, addElement(lens, view, 0), view);
    ASSERT_TRUE(canTakeBack(added, lens, view));
    EXPECT_EQ(view.selected, 99);

    // Gone, or no longer the selected one: nothing to take back.
    struct Case {
        const char* what;
        int count, selected;
    };
    // The remembered element is index 99 of 100. Each case breaks one condition: the count
    // shrinks, or the selection is no longer 99.
    const Case gone[] = {{"deleted", 99, 98}, {"another selected", 100, 3}, {"nothing selected", 100, -1}};
    for (const Case& c : gone) {
        Lens changed = lens;
        changed.count = c.count;
        ElementListView other = view;
        other.selected = c.selected;
        EXPECT_FALSE(canTakeBack(added, changed, other)) << c.what;
    }
    forgetAddition(added);  // another type highlighted, or taken back
    EXPECT_FALSE(canTakeBack(added, lens, view));
}

TEST(ElementListAdd, AnamorphicFollowsElementZero) {
    Lens lens = numberedLens(1);
    lens.elements[0].anamorphic = 1;
    ElementListView view;
    // Three types are tried, so that the value must come from element 0 and not from one type's
    // defaults.
    for (int index : {0, 7, 12}) ASSERT_EQ(addElement(lens, view, index), ListChange::changed);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(lens.elements[i].anamorphic, 1) << i;
    // Aperture Reflection's own default is 0, and it still follows element 0.
    EXPECT_EQ(lens.elements[3].type, kApertureReflection);

    Lens empty{};
    empty.elements[0].anamorphic = 1;  // stale bytes of an unused slot
    // The count is 0, so slot 0 holds no element to follow. Its stale 1 must not be read before
    // the new element is written there.
    ASSERT_EQ(addElement(empty, view, 0), ListChange::changed);
    EXPECT_EQ(empty.elements[0].anamorphic, 0);
}

TEST(ElementListAdd, TheHundredAndFirstIsRefused) {
    Lens lens = numberedLens(99);
    ElementListView view;
    view.selected = 10;
    ASSERT_EQ(addElement(lens, view, 3), ListChange::changed);
    EXPECT_EQ(lens.count, 100);
    EXPECT_EQ(view.selected, 99);
    // 100 - 14 = 86 puts the new element into the last whole row.
    EXPECT_EQ(view.top, 86);
    EXPECT_EQ(addElement(lens, view, 3), ListChange::full);
    EXPECT_EQ(addElement(lens, view, -1), ListChange::full);  // full is told first
    EXPECT_EQ(lens.count, 100);
    EXPECT_EQ(view.selected, 99);
}

TEST(ElementListAdd, ListIndexToTypeAndNoHighlightAddsNothing) {
    Lens lens{};
    ElementListView view;
    // A position in the list of types is not a type number: entry 18 stands for type 20. Entries
    // run from 0 to 18, so -1 and 19 add nothing and leave count and selection alone.
    ASSERT_EQ(addElement(lens, view, 18), ListChange::changed);
    EXPECT_EQ(lens.elements[0].type, kChromaFan);
    EXPECT_EQ(lens.elements[0].type, 20);
    EXPECT_EQ(editableNameText(lens.elements[0]), "ChromaFan");
    ASSERT_EQ(addElement(lens, view, 7), ListChange::changed);
    EXPECT_EQ(lens.elements[1].type, kFadedRing);
    EXPECT_EQ(addElement(lens, view, -1), ListChange::none);
    EXPECT_EQ(addElement(lens, view, 19), ListChange::none);
    EXPECT_EQ(lens.count, 2);
    EXPECT_EQ(view.selected, 1);
}

TEST(ElementListDoubleClick, OpensTheNameDialogOnlyOnARowWithASelection) {
    ElementListView view;
    view.selected = 1;
    // Both conditions are needed: y = 30 lies in the last of three rows and an element is
    // selected. The other two calls fail one condition each.
    EXPECT_TRUE(doubleClickOpensNameDialog(view, 3, 2 * 15));
    EXPECT_FALSE(doubleClickOpensNameDialog(view, 3, 3 * 15));
    view.selected = -1;
    EXPECT_FALSE(doubleClickOpensNameDialog(view, 3, 0));
}

TEST(ElementListLoad, ResetClearsSelectionAndTop) {
    ElementListView view;
    view.top = 9;
    view.selected = 12;
    // An old index could lie beyond the end of the newly loaded lens, so neither value may be
    // kept.
    resetViewAfterLoad(view);
    EXPECT_EQ(view.top, 0);
    EXPECT_EQ(view.selected, -1);
}

TEST(ElementName, SlotThenAtMostSixtyTwoCharacters) {
    FlareElement e{};
    setDefaultElement(kDisc, e);
    std::string seventy(70, 'n');
    // Changing letters make a shifted or wrongly cut text visible; a row of equal letters would
    // compare equal.
    for (int i = 0; i < 70; ++i) seventy[i] = static_cast<char>('a' + i % 26);
    storeEditedName(e, seventy);
    EXPECT_EQ(e.name[0], 'p');
    // The text starts at name[1], so 62 characters fill slots 1 to 62 and slot 63 stays for the
    // ending zero. Slot 0 is left as it was.
    EXPECT_EQ(editableNameText(e), seventy.substr(0, 62));
    EXPECT_EQ(e.name[63], '\0');

    storeEditedName(e, "");
    EXPECT_EQ(e.name[0], 'p');
    EXPECT_EQ(e.name[1], '\0');
    EXPECT_EQ(editableNameText(e), "");

    // A loaded name keeps its length slot; only the text shows.
    std::memcpy(e.name, "\x04Ring", 6);
    EXPECT_EQ(editableNameText(e), "Ring");
    // A record without a terminating zero still gives a bounded text.
    std::memset(e.name, 'x', sizeof e.name);
    // The field has 64 bytes. Without the length slot 63 remain, and reading has to stop there
    // when no zero is found.
    EXPECT_EQ(editableNameText(e).size(), 63u);
}

}  // namespace
