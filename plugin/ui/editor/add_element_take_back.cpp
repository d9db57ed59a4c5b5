/*
 * Remembers the index of the dialog's last addition and checks it against the lens and the
 * selection.
 */
#include "plugin/ui/editor/add_element_take_back.h"

void noteAddition(AddedElement& added, ListChange change, const ElementListView& view) {
    if (change == ListChange::changed) added.index = view.selected;
}

bool canTakeBack(const AddedElement& added, const Lens& lens, const ElementListView& view) {
    // Without the first test, -1 for none would match an empty lens, whose count - 1 is also -1.
    return added.index >= 0 && added.index == lens.count - 1 && view.selected == added.index;
}
