// The add-element dialog's "X": it takes back the element that this dialog
// added last, and nothing else. An addition refused because the lens was
// full adds nothing to take back; highlighting another type or a take-back
// forgets the addition. "X" is enabled exactly when canTakeBack holds.
#pragma once

#include "plugin/ui/editor/element_list_model.h"

struct AddedElement {
    int index = -1;  // where this dialog's last addition went; -1 for none
};

// After addElement answered `change`: a new element is remembered (it is
// the selected one); a refusal or a no-op leaves what was remembered.
void noteAddition(AddedElement& added, ListChange change, const ElementListView& view);

// The remembered element is still there to take back: it is still the
// lens's last element and the selected one, so deleting the selected
// element removes exactly it.
bool canTakeBack(const AddedElement& added, const Lens& lens, const ElementListView& view);

inline void forgetAddition(AddedElement& added) { added.index = -1; }
