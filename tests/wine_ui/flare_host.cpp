// A test host for the flare dialog under Wine: it runs the module the way an
// editor runs it the first time (Parameters, then Start with the dialog over
// the host window) or calls its About selector, and prints on stdout what a
// test needs to drive and check it:
//   host X Y W H                   the host window (screen)
//   preview W H FACTOR             the first request of Start: the dialog's preview
//   window "TITLE" X Y W H         a top-level window of the run appeared (screen)
//   client "TITLE" ID W H          one of its child windows: its client area
//   control "TITLE" ID X Y W H     and its window rectangle (screen)
//   closed "TITLE"                 it went away
//   result N                       the selector's result
//   settings B S FX FY R G B SHOW  the parameter block afterwards
//   centre R,G,B R,G,B             the image at the stored centre before and after
//   beside R,G,B R,G,B             the same 3 % of the width to the right of it
//   lens N                         the parameter block's lens: its count,
//   lens-element I type=T ...      each element's main fields and name
//   changed-pixels N               pixels the run changed in the image
// Options: --plugin PATH, --about, --size WxH, --fail-advance N (the N-th
// request fails), --empty-area (a 0 x 0 filtered area), --bad-owner (the
// host window handle is not a window), --no-display (no displayPixels),
// --failing-class NAME (a global window class of that name whose windows
// cannot be created, found before the module's own: a control or the
// preview that cannot be made), --black (the block's colour is black when
// the run starts).
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "cli/backdrop.h"
#include "plugin/model/filter_parameters.h"
#include "pluginhost/plugin_host.h"
#include "pluginhost/plugin_module.h"

namespace {

std::mutex gPrintLock;

void say(const char* format, ...) {
    std::lock_guard<std::mutex> lock(gPrintLock);
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

// Read without sending the window a message: its thread may be busy (or,
// at the end of the run, waiting for this one).
std::string titleOf(HWND window) {
    wchar_t text[256] = {};
    InternalGetWindowText(window, text, 256);
    char narrow[512] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow, sizeof narrow, nullptr, nullptr);
    return narrow;
}

// Reports the run's top-level windows (dialogs of the main thread) as they
// come and go, with their children, so the test knows where to click.
struct Watcher {
    DWORD thread = 0;
    HWND host = nullptr;
    std::atomic<bool> stop{false};
    std::map<HWND, std::string> seen;

    static BOOL CALLBACK child(HWND window, LPARAM parent) {
        RECT r;
        GetWindowRect(window, &r);
        if (!IsWindowVisible(window)) return TRUE;
        RECT client;
        GetClientRect(window, &client);
        const std::string title = titleOf(reinterpret_cast<HWND>(parent));
        say("client \"%s\" %d %ld %ld\n", title.c_str(), GetDlgCtrlID(window), client.right, client.bottom);
        say("control \"%s\" %d %ld %ld %ld %ld\n", title.c_str(), GetDlgCtrlID(window), r.left, r.top,
            r.right - r.left, r.bottom - r.top);
        return TRUE;
    }
    static BOOL CALLBACK top(HWND window, LPARAM self) {
        Watcher& w = *reinterpret_cast<Watcher*>(self);
        if (window == w.host || !IsWindowVisible(window) || w.seen.count(window)) return TRUE;
        // Report a window once it has its children.
        if (!GetWindow(window, GW_CHILD)) return TRUE;
        Sleep(150);  // let it finish its first paint
        const std::string title = titleOf(window);
        w.seen[window] = title;
        RECT r;
        GetWindowRect(window, &r);
        EnumChildWindows(window, child, reinterpret_cast<LPARAM>(window));
        say("window \"%s\" %ld %ld %ld %ld\n", title.c_str(), r.left, r.top, r.right - r.left, r.bottom - r.top);
        return TRUE;
    }
    void run() {
        while (!stop) {
            for (auto it = seen.begin(); it != seen.end();) {
                if (!IsWindow(it->first) || !IsWindowVisible(it->first)) {
                    say("closed \"%s\"\n", it->second.c_str());
                    it = seen.erase(it);
                } else {
                    ++it;
                }
            }
            EnumThreadWindows(thread, top, reinterpret_cast<LPARAM>(this));
            Sleep(50);
        }
    }
};

struct Options {
    std::string plugin;
    bool about = false, emptyArea = false, badOwner = false, noDisplay = false, black = false;
    int width = kBackdropWidth, height = kBackdropHeight;
    int failAdvance = -1;
    std::string failingClass;
};

LRESULT CALLBACK refuseCreation(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) return FALSE;
    return DefWindowProcA(window, message, wParam, lParam);
}

bool registerFailingClass(const std::string& name) {
    WNDCLASSA wc = {};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = refuseCreation;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = name.c_str();
    return RegisterClassA(&wc) != 0;
}

std::string pixelAt(const HostImage& image, double fx, double fy) {
    const int x = static_cast<int>(fx * image.width), y = static_cast<int>(fy * image.height);
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return "-";
    const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * image.planes];
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

void reportLens(const Lens& lens) {
    say("lens %d\n", lens.count);
    for (int i = 0; i < lens.count && i < kMaxLensElements; ++i) {
        const FlareElement& e = lens.elements[i];
        char name[kElementNameSize] = {};
        std::memcpy(name, e.name + 1, kElementNameSize - 1);
        say("lens-element %d type=%d enabled=%d anamorphic=%d position=%.4f count=%d color1=%d,%d,%d name=%s\n", i,
            e.type, e.enabled, e.anamorphic, e.position, e.count, e.color1[0], e.color1[1], e.color1[2], name);
    }
}

size_t changedPixels(const HostImage& a, const HostImage& b) {
    if (a.pixels.size() != b.pixels.size() || a.planes <= 0) return a.pixels.size();
    size_t changed = 0;
    for (size_t i = 0; i < a.pixels.size(); i += a.planes) {
        changed += std::memcmp(&a.pixels[i], &b.pixels[i], a.planes) != 0;
    }
    return changed;
}

int run(const Options& o) {
    PluginModule module = loadPluginModule(o.plugin);
    if (!module.entry) {
        std::fprintf(stderr, "flare_host: %s\n", module.error.c_str());
        return 2;
    }
    {
        PluginHost host(module.entry);
        host.setImage(makeBackdrop(o.width, o.height));
        if (!host.openWindow("Flare Host")) {
            std::fprintf(stderr, "flare_host: cannot open the host window\n");
            return 2;
        }
        Watcher watcher;
        watcher.thread = GetCurrentThreadId();
        watcher.host = reinterpret_cast<HWND>(host.window());
        std::thread thread([&watcher] { watcher.run(); });
        if (o.badOwner) host.setPlatformWindow(0x7654321);
        if (o.emptyArea) host.setFilterRect(Rect{0, 0, 0, 0});
        host.services.displayPixels = !o.noDisplay;
        host.failAdvanceOnCall = o.failAdvance;
        host.advanceFailure = -30102;
        bool first = true;  // the dialog's preview request comes first
        host.onRequest = [&first](int32_t w, int32_t h, int32_t factor) {
            if (first) say("preview %d %d %d\n", w, h, factor);
            first = false;
        };
        const HostImage before = host.image();
        RECT hostRect;
        GetWindowRect(watcher.host, &hostRect);
        say("host %ld %ld %ld %ld\n", hostRect.left, hostRect.top, hostRect.right - hostRect.left,
            hostRect.bottom - hostRect.top);
        say("ready\n");
        int16_t result = 0;
        if (o.about) {
            result = host.callAbout();
        } else {
            result = host.call(filterSelectorParameters);
            if (result == 0 && o.black) {
                FilterParameters& p = *static_cast<FilterParameters*>(host.parameters());
                p.flareRed = p.flareGreen = p.flareBlue = 0;
            }
            if (result == 0) result = host.runFilter(false);
        }
        watcher.stop = true;
        thread.join();
        say("result %d\n", result);
        if (const FilterParameters* p = static_cast<const FilterParameters*>(host.parameters())) {
            say("settings %.6f %.6f %.6f %.6f %u %u %u %u\n", p->brightness, p->scale, p->centerFracX, p->centerFracY,
                p->flareRed, p->flareGreen, p->flareBlue, p->showDialog);
            say("centre %s %s\n", pixelAt(before, p->centerFracX, p->centerFracY).c_str(),
                pixelAt(host.image(), p->centerFracX, p->centerFracY).c_str());
            say("beside %s %s\n", pixelAt(before, p->centerFracX + 0.03, p->centerFracY).c_str(),
                pixelAt(host.image(), p->centerFracX + 0.03, p->centerFracY).c_str());
            reportLens(p->lens);
            say("changed-pixels %zu\n", changedPixels(before, host.image()));
        }
    }
    unloadPluginModule(module);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--plugin" && more) o.plugin = argv[++i];
        else if (a == "--about") o.about = true;
        else if (a == "--empty-area") o.emptyArea = true;
        else if (a == "--bad-owner") o.badOwner = true;
        else if (a == "--no-display") o.noDisplay = true;
        else if (a == "--black") o.black = true;
        else if (a == "--fail-advance" && more) o.failAdvance = std::atoi(argv[++i]);
        else if (a == "--failing-class" && more) o.failingClass = argv[++i];
        else if (a == "--size" && more) std::sscanf(argv[++i], "%dx%d", &o.width, &o.height);
        else {
            std::fprintf(stderr, "flare_host: unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    if (o.plugin.empty()) o.plugin = defaultPluginPath();
    if (!o.failingClass.empty() && !registerFailingClass(o.failingClass)) {
        std::fprintf(stderr, "flare_host: cannot register the class %s\n", o.failingClass.c_str());
        return 2;
    }
    return run(o);
}
