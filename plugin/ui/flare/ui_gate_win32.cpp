// The module's user interface behind the host code's gate: the flare dialog
// of a run and the About box, each owned by the host window that the
// record's platformData names.
#include <windows.h>

#include "plugin/host/module_state.h"
#include "plugin/host/ui_gate.h"
#include "plugin/ui/flare/about_box_win32.h"
#include "plugin/ui/flare/flare_dialog_win32.h"

namespace {

HWND ownerOf(const PlatformData* platform) {
    return platform ? reinterpret_cast<HWND>(platform->hwnd) : nullptr;
}

}  // namespace

FlareDialogResult showFlareDialog(FilterParameters& parameters, const uint8_t* table) {
    if (!gFilterRecord) return {};
    return runFlareDialog(ownerOf(gFilterRecord->platformData), parameters, table);
}

void showAboutBox(const AboutRecord& about) { runAboutBox(ownerOf(about.platformData)); }
