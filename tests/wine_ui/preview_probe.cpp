// Runs the Lens Editor on the default lens for a test that drives its
// preview, file commands and clipboard picture with real input, and
// reports what that test checks against:
// - where each dialog and control is on the screen, message boxes and file
//   dialogs as they open (with their texts), and the working lens as it
//   changes;
// - every warning beep the editor gives;
// - the pictures the preview must show, rendered here beforehand with the
//   preview's own rules, written as raw bytes for the test to compare with
//   the screen.
//
//   preview_probe.exe DIR [--expect NAME:COLUMN:ROW:KIND]...
//
// KIND is "full" (320 x 240 RGB), "moved" (the same with the default lens's
// last element moved to the front), "half" (a fast-drag step: rendered at
// 160 x 120 and doubled to 320 x 240 as the window stretches it) or
// "cube" (the 256-colour path: 320 x 240 cube entries, one byte each). The
// pictures go to DIR/NAME.raw. While the editor runs, the probe looks in
// DIR for "clipboard-dib" or "clipboard-text" and puts a 24-bit picture or
// a text on the clipboard when one appears (deleting the file).
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "plugin/host/module_state.h"
#include "plugin/model/element_defaults.h"
#include "plugin/resources/resource_ids.h"
#include "plugin/ui/editor/editor_preview_state.h"
#include "plugin/ui/editor/lens_editor_win32.h"
#include "tests/wine_ui/window_watch.h"

namespace {

std::string gDir;

std::string windowText(HWND w) {
    char text[512] = {};
    GetWindowTextA(w, text, sizeof text);
    return text;
}

// --- Warning beeps: the editor's calls of MessageBeep land here ----------

using BeepFunction = BOOL(WINAPI*)(UINT);
BeepFunction gRealBeep = nullptr;

BOOL WINAPI reportBeep(UINT type) {
    char s[40];
    std::snprintf(s, sizeof s, "beep 0x%X", type);
    say(s);
    return gRealBeep ? gRealBeep(type) : TRUE;
}

// Points this program's import of user32's MessageBeep at reportBeep.
bool hookMessageBeep() {
    auto* base = reinterpret_cast<uint8_t*>(GetModuleHandleA(nullptr));
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    gRealBeep = reinterpret_cast<BeepFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "MessageBeep")));
    for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d) {
        if (_stricmp(reinterpret_cast<char*>(base + d->Name), "user32.dll") != 0) continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<char*>(byName->Name), "MessageBeep") != 0) continue;
            DWORD old;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(&reportBeep);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
            return true;
        }
    }
    return false;
}

// --- Expected pictures -----------------------------------------------------

Lens defaultLens() {
    Lens lens{};
    setDefaultLens(lens);
    return lens;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// NAME:COLUMN:ROW:KIND, rendered as the preview renders it.
bool writeExpected(const std::string& request) {
    char name[64], kind[16];
    int column, row;
    if (std::sscanf(request.c_str(), "%63[^:]:%d:%d:%15s", name, &column, &row, kind) != 4) return false;
    static std::vector<uint8_t> table = [] {
        std::vector<uint8_t> t(kScreenTableSize);
        buildScreenTable(t.data());
        return t;
    }();
    EditorPreviewState s{};
    DitherTables dither;
    if (createPreviewPicture(s) != 0 || createPreviewContext(s, table.data()) != 0) return false;
    const std::string k = kind;
    if (k == "cube") {
        buildDitherTables(dither);
        s.dither = &dither;
    }
    applyPreviewCommand(s, kCenterDragCommand, static_cast<LPARAM>(packPreviewPoint({column, row})), 0.0);
    if (k == "half") {
        beginFastDrag(s);
        applyPreviewCommand(s, kCenterDragCommand, static_cast<LPARAM>(packPreviewPoint({column, row})), 0.0);
    }
    Lens lens = defaultLens();
    if (k == "moved") {
        // The last element dragged onto the first row.
        const FlareElement last = lens.elements[lens.count - 1];
        for (int i = lens.count - 1; i > 0; --i) lens.elements[i] = lens.elements[i - 1];
        lens.elements[0] = last;
    }
    renderPreviewPicture(s, lens);
    std::vector<uint8_t> out;
    if (k == "cube") {
        out.assign(s.pixels, s.pixels + kPreviewWidth * kPreviewHeight);
    } else {
        const int scale = k == "half" ? 2 : 1, w = kPreviewWidth / scale;
        out.resize(kPreviewPixelBytes);
        for (int y = 0; y < kPreviewHeight; ++y) {
            for (int x = 0; x < kPreviewWidth; ++x) {
                const uint8_t* bgr = s.pixels + ((y / scale) * w + x / scale) * 3;
                uint8_t* rgb = &out[(y * kPreviewWidth + x) * 3];
                rgb[0] = bgr[2], rgb[1] = bgr[1], rgb[2] = bgr[0];
            }
        }
    }
    releasePreviewState(s);
    return writeFile(gDir + "/" + name + ".raw", out);
}

// --- The clipboard ----------------------------------------------------------

// A 64 x 48 picture of four quadrants: red, green / blue, yellow (top-down).
HGLOBAL quadrantDib() {
    const int w = 64, h = 48, stride = w * 3;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + stride * h);
    auto* p = static_cast<uint8_t*>(GlobalLock(block));
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = w;
    header.biHeight = -h;
    header.biPlanes = 1;
    header.biBitCount = 24;
    std::memcpy(p, &header, sizeof header);
    uint8_t* pixels = p + sizeof header;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool right = x >= w / 2, bottom = y >= h / 2;
            const uint8_t red = (!bottom && !right) || (bottom && right) ? 255 : 0;
            const uint8_t green = (!bottom && right) || (bottom && right) ? 255 : 0;
            const uint8_t blue = bottom && !right ? 255 : 0;
            uint8_t* px = pixels + y * stride + x * 3;
            px[0] = blue, px[1] = green, px[2] = red;
        }
    }
    GlobalUnlock(block);
    return block;
}

void putOnClipboard(bool picture) {
    if (!OpenClipboard(nullptr)) {
        say("clipboard cannot-open");
        return;
    }
    EmptyClipboard();
    if (picture) {
        SetClipboardData(CF_DIB, quadrantDib());
    } else {
        HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, 6);
        std::memcpy(GlobalLock(text), "flare", 6);
        GlobalUnlock(text);
        SetClipboardData(CF_TEXT, text);
    }
    CloseClipboard();
    say(picture ? "clipboard dib" : "clipboard text");
}

void lookForTriggers() {
    for (const char* kind : {"clipboard-dib", "clipboard-text"}) {
        const std::string path = gDir + "/" + kind;
        if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
        DeleteFileA(path.c_str());
        putOnClipboard(std::strcmp(kind, "clipboard-dib") == 0);
    }
}

// --- Windows and the working lens -------------------------------------------

std::string lastState;

std::string kindOf(HWND w) {
    if (GetDlgItem(w, IDC_ELEMENT_LIST)) return "editor";
    const std::string title = windowText(w);
    if (title == "Save As" || title == "Open") return "file";
    return "message";
}

BOOL CALLBACK reportControl(HWND child, LPARAM kind) {
    if (!IsWindowVisible(child)) return TRUE;
    RECT r;
    GetWindowRect(child, &r);
    say("control " + *reinterpret_cast<const std::string*>(kind) + " " + std::to_string(GetDlgCtrlID(child)) + " " +
        rectText(r));
    return TRUE;
}

// A window's text on one line: line breaks as spaces.
std::string spacedText(HWND w) {
    std::string t = windowText(w);
    for (char& c : t) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return t;
}

void reportOpened(HWND w, const std::string& kind) {
    RECT r;
    GetWindowRect(w, &r);
    say("open " + kind + " " + rectText(r) + " title=" + windowText(w));
    if (kind == "message") say("message title=" + windowText(w) + " text=" + childTexts(w, spacedText));
    if (kind == "editor") {
        auto* editor = reinterpret_cast<LensEditor*>(GetWindowLongPtrA(w, DWLP_USER));
        HDC screen = GetDC(nullptr);
        say("screen bits=" + std::to_string(GetDeviceCaps(screen, BITSPIXEL)) +
            " palette-mode=" + std::to_string(editor && editor->paletteMode ? 1 : 0) +
            " palette=" + std::to_string(editor && editor->editorPalette ? 1 : 0));
        ReleaseDC(nullptr, screen);
        EnumChildWindows(w, reportControl, reinterpret_cast<LPARAM>(&kind));
    }
    say("end-open " + kind);
}

void reportState(HWND dialog) {
    auto* editor = reinterpret_cast<LensEditor*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (!editor) return;
    const Lens& lens = editor->workingLens;
    std::string state = "state count=" + std::to_string(lens.count) + " types=";
    for (int i = 0; i < lens.count; ++i) state += (i ? "," : "") + std::to_string(lens.elements[i].type);
    if (state != lastState) {
        lastState = state;
        say(state);
    }
}

void reportStillOpen(HWND w, const std::string& kind) {
    if (kind == "editor") reportState(w);
}

void CALLBACK watch(HWND, UINT, UINT_PTR, DWORD) {
    lookForTriggers();
    watchWindows({kindOf, reportOpened, reportStillOpen});
}

}  // namespace

int main(int argc, char** argv) {
    _setmode(_fileno(stdout), _O_BINARY);  // plain newlines for the test's patterns
    if (argc < 2) {
        std::fprintf(stderr, "usage: preview_probe.exe DIR [--expect NAME:COLUMN:ROW:KIND]...\n");
        return 2;
    }
    gDir = argv[1];
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--expect") != 0 || !writeExpected(argv[i + 1])) {
            std::fprintf(stderr, "preview_probe: cannot write the picture %s\n", argv[i + 1]);
            return 2;
        }
    }
    gModuleInstance = GetModuleHandleA(nullptr);
    if (!hookMessageBeep()) say("beeps not watched");
    Lens lens = defaultLens();
    SetTimer(nullptr, 0, 100, watch);
    say("ready");
    const bool ran = RunLensEditor(nullptr, lens);
    watch(nullptr, 0, 0, 0);
    say(std::string("result ") + (ran ? "ran" : "not-run") + " count=" + std::to_string(lens.count));
    say("done");
    return 0;
}
