// The Lens Editor's "Save..." and "Load..." buttons: the system's file
// dialogs, then the preset file writer or reader on the working lens.
#pragma once

#include <cstdint>

struct LensEditor;

// Asks for a file and writes the working lens into it; a lens with
// switched-off elements asks first whether to save anyway. 0 when done or
// cancelled, else the writer's negative code. Changes nothing in the editor.
int32_t saveLensCommand(LensEditor& editor);

// Asks for a file and reads it into the working lens, appending to it when
// the Alt key is down as the command is handled, else replacing it. The lens
// changes only when the whole file was accepted; the element list is then
// reset and the preview renders the new lens. 0 when done or cancelled, else
// the reader's negative code (nothing changed).
int32_t loadLensCommand(LensEditor& editor);

// The dialog's command for "Load..." (1027) and "Save..." (1028): runs it
// and shows a failure in the "Fatal Error" box; the editor stays open.
// False for any other id.
bool lensFileCommand(LensEditor& editor, int id);
