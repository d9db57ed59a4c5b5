// Runs the Lens Editor on a lens and reports what a test driving it with
// real input needs: where each dialog and control is on the screen, every
// change of the working lens and selection while the editor runs, message
// boxes as they open, and the lens the caller gets back.
//
//   editor_probe.exe [--lens default|empty|numbered:N] [--break-list]
//
// --break-list registers a list window class that refuses to be created,
// so the editor's start-up fails and reports it.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plugin/host/module_state.h"
#include "plugin/resources/resource_ids.h"
#include "plugin/model/element_defaults.h"
#include "plugin/model/element_types.h"
#include "plugin/ui/editor/element_list_win32.h"
#include "plugin/ui/editor/element_name.h"
#include "plugin/ui/editor/lens_editor_win32.h"
#include "tests/wine_ui/window_watch.h"

namespace {

// A window's text on one line: line breaks written as \n.
std::string windowText(HWND w) {
    // A text over 511 characters is cut. The zeroed buffer makes a window without text give an
    // empty string.
    char text[512] = {};
    GetWindowTextA(w, text, sizeof text);
    std::string line;
    for (const char* c = text; *c; ++c) {
        // "\r\n" comes out as just the two characters \n, because the carriage return is dropped.
        // A raw line break would split one report into two output lines.
        if (*c == '\n') {
            line += "\\n";
        } else if (*c != '\r') {
            line += *c;
        }
    }
    return line;
}

std::string elementText(const FlareElement& e) {
    // Longer output is cut at 399 characters. The name comes last, so it is the first part to be
    // lost.
    char s[400];
    std::snprintf(s, sizeof s,
                  "type=%d enabled=%d anamorphic=%d option=%d position=%.4f brightness=%.4f softness=%.4f "
                  "angle=%.4f count=%d sides=%d seed1=%d color1=%d,%d,%d name=%s",
                  e.type, e.enabled, e.anamorphic, e.option, e.position, e.brightness, e.softness, e.angle, e.count,
                  e.sides, e.seed1, e.color1[0], e.color1[1], e.color1[2], editableNameText(e).c_str());
    return s;
}

// What kind of dialog a top-level window of ours is.
std::string kindOf(HWND w) {
    // The title, leading spaces included, also identifies an editor that has no list control, as
    // when creating the list failed.
    if (GetDlgItem(w, IDC_ELEMENT_LIST) || windowText(w) == "       Lens Editor") return "editor";
    if (GetDlgItem(w, 1035)) return "add";
    if (GetDlgItem(w, 1040)) return "name";
    return "message";
}

// The state line printed last; reportState prints again only when its new line differs.
std::string lastState;

// The kind parameter is a pointer to the caller's std::string, which must live until
// EnumChildWindows returns. Hidden children are skipped, since a test cannot click them.
BOOL CALLBACK reportControl(HWND child, LPARAM kind) {
    if (!IsWindowVisible(child)) return TRUE;
    RECT r;
    GetWindowRect(child, &r);
    say("control " + *reinterpret_cast<const std::string*>(kind) + " " + std::to_string(GetDlgCtrlID(child)) + " " +
        rectText(r) + " " + windowText(child));
    return TRUE;
}

void reportOpened(HWND w, const std::string& kind) {
    RECT r, client;
    GetWindowRect(w, &r);
    GetClientRect(w, &client);
    // Client point 0,0 mapped to the screen: a test adds this origin to a position inside the
    // dialog to know where to click.
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    say("open " + kind + " " + rectText(r) + " client " + std::to_string(origin.x) + " " + std::to_string(origin.y) +
        " title=" + windowText(w));
    if (kind == "message") say("message title=" + windowText(w) + " text=" + childTexts(w, windowText));
    EnumChildWindows(w, reportControl, reinterpret_cast<LPARAM>(&kind));
    // Marks the end of the block, so a reader knows that no more controls follow for this dialog.
    say("end-controls " + kind);
}

void reportState(HWND editorDialog) {
    // The editor's pointer is read from the dialog's user slot. It or its list can still be null
    // when the timer fires, and then nothing is reported.
    auto* editor = reinterpret_cast<LensEditor*>(GetWindowLongPtrA(editorDialog, DWLP_USER));
    if (!editor || !editor->list) return;
    const Lens& lens = editor->workingLens;
    const ElementListView& view = editor->list->view;
    std::string state = "state count=" + std::to_string(lens.count) + " selected=" + std::to_string(view.selected) +
                        " top=" + std::to_string(view.top) + " elements=";
    for (int i = 0; i < lens.count; ++i) {
        const FlareElement& e = lens.elements[i];
        // Elements are joined as type/enabled/name: an enabled type 3 followed by a disabled type
        // 5 gives "3/1/NAME|5/0/NAME".
        state += (i ? "|" : "") + std::to_string(e.type) + "/" + std::to_string(e.enabled) + "/" +
                 editableNameText(e);
    }
    // A selection outside 0 to count - 1, such as -1, must not index the elements; the line then
    // ends after the list.
    if (view.selected >= 0 && view.selected < lens.count) {
        state += " selected-element " + elementText(lens.elements[view.selected]);
    }
    if (state != lastState) {
        lastState = state;
        say(state);
    }
}

void reportStillOpen(HWND w, const std::string& kind) {
    if (kind == "editor") reportState(w);
}

// Runs on the editor's own thread, from whichever message loop is dispatching, so it can read the
// working lens without a lock.
void CALLBACK watch(HWND, UINT, UINT_PTR, DWORD) { watchWindows({kindOf, reportOpened, reportStillOpen}); }

Lens startingLens(const std::string& kind) {
    // The zeroed lens is the result for "empty", and also for a kind that is not recognised.
    Lens lens{};
    if (kind == "default") {
        setDefaultLens(lens);
    } else if (kind.rfind("numbered:", 0) == 0) {
        // 9 is the length of "numbered:", so "numbered:12" gives 12; text that is not a number
        // gives 0.
        int n = std::atoi(kind.c_str() + 9);
        for (int i = 0; i < n && i < kMaxLensElements; ++i) {
            // The types repeat in table order once i reaches kElementTypeCount.
            setDefaultElement(kElementTypes[i % kElementTypeCount].code, lens.elements[i]);
        }
        lens.count = n;
    }
    return lens;
}

LRESULT CALLBACK refuseCreation(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    // Returning FALSE here makes CreateWindowEx fail and return null.
    if (m == WM_NCCREATE) return FALSE;
    return DefWindowProcA(w, m, wp, lp);
}

}  // namespace

int main(int argc, char** argv) {
    std::string lensKind = "default";
    bool breakList = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // The value is consumed with its option. A last "--lens" without a value leaves the
        // default lens.
        if (a == "--lens" && i + 1 < argc) lensKind = argv[++i];
        if (a == "--break-list") breakList = true;
    }
    _setmode(_fileno(stdout), _O_BINARY);  // plain newlines for the test's patterns
    gModuleInstance = GetModuleHandleA(nullptr);
    if (breakList) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = refuseCreation;
        wc.hInstance = static_cast<HINSTANCE>(gModuleInstance);
        // This must be registered before the editor runs: a later registration of the same name
        // for the same module fails, so the refusing class stays in force.
        wc.lpszClassName = "ElemList";
        RegisterClassA(&wc);
    }
    Lens lens = startingLens(lensKind);
    // Kept for the byte comparison after the run, which tells whether the caller's lens was
    // altered.
    Lens before = lens;
    // With no window given, the ticks reach watch through this thread's message loops, including
    // those of modal dialogs. A window that opens and closes between two ticks goes unreported.
    SetTimer(nullptr, 0, 100, watch);
    say("ready");
    bool ran = RunLensEditor(nullptr, lens);
    // No message loop runs any more, so this last pass reports the dialogs that closed since the
    // final tick.
    watch(nullptr, 0, 0, 0);
    say(std::string("result ") + (ran ? "ran" : "not-run") + " " +
        (std::memcmp(&lens, &before, sizeof lens) == 0 ? "unchanged" : "changed"));
    say("final count=" + std::to_string(lens.count));
    for (int i = 0; i < lens.count; ++i) say("final-element " + std::to_string(i) + " " + elementText(lens.elements[i]));
    say("done");
    return 0;
}
