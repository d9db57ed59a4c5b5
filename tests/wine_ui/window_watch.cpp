#include "window_watch.h"

#include <cstdio>
#include <map>

namespace {

std::map<HWND, std::string> openWindows;

struct Look {
    const WindowWatch* watch;
    std::map<HWND, bool> seen;
};

BOOL CALLBACK lookAt(HWND w, LPARAM lookParam) {
    if (!IsWindowVisible(w)) return TRUE;
    auto* look = reinterpret_cast<Look*>(lookParam);
    look->seen.emplace(w, true);
    if (!openWindows.count(w)) {
        const std::string kind = look->watch->kindOf(w);
        openWindows[w] = kind;
        look->watch->opened(w, kind);
    }
    return TRUE;
}

struct Collect {
    std::string (*text)(HWND);
    std::string texts;
};

BOOL CALLBACK collectText(HWND child, LPARAM collectParam) {
    auto* collect = reinterpret_cast<Collect*>(collectParam);
    const std::string t = collect->text(child);
    if (!t.empty()) collect->texts += "[" + t + "]";
    return TRUE;
}

}  // namespace

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string rectText(const RECT& r) {
    char s[80];
    std::snprintf(s, sizeof s, "%ld %ld %ld %ld", r.left, r.top, r.right, r.bottom);
    return s;
}

std::string childTexts(HWND window, std::string (*text)(HWND)) {
    Collect collect{text, {}};
    EnumChildWindows(window, collectText, reinterpret_cast<LPARAM>(&collect));
    return collect.texts;
}

void watchWindows(const WindowWatch& watch) {
    Look look{&watch, {}};
    EnumThreadWindows(GetCurrentThreadId(), lookAt, reinterpret_cast<LPARAM>(&look));
    for (auto it = openWindows.begin(); it != openWindows.end();) {
        if (!look.seen.count(it->first)) {
            say("closed " + it->second);
            it = openWindows.erase(it);
        } else {
            if (watch.stillOpen) watch.stillOpen(it->first, it->second);
            ++it;
        }
    }
}
