// What the Lens Editor's picture controls do, shown as tooltips while the
// pointer rests on them: the two list icons and the clipboard button look
// like nothing a user would guess.
#pragma once

#include "plugin/resources/resource_ids.h"

struct EditorTooltip {
    int controlId;
    const char* text;
};

constexpr EditorTooltip kEditorTooltips[] = {
    {IDC_NEW_ELEMENT_ICON, "New element (drop an element here to duplicate it)"},
    {IDC_DELETE_ELEMENT_ICON, "Delete (drop an element here)"},
    {IDC_CLIPBOARD_BUTTON, "Hold to see the clipboard's picture"},
};
