/*
 * Each pass compares the calling thread's visible top-level windows with those known from earlier
 * passes and reports what opened, stayed or closed. lookAt handles new windows and tooltips during
 * the enumeration; the loop after it finds the windows that vanished. The maps that carry this
 * from pass to pass have no lock, so the passes must all come from one thread.
 */
#include "tests/wine_ui/window_watch.h"

#include <commctrl.h>

#include <cstdio>
#include <map>

namespace {

std::map<HWND, std::string> openWindows;
std::map<HWND, std::string> shownTips;  // visible tooltips and the text each showed last

bool isTooltip(HWND w) {
    char name[64] = {};
    GetClassNameA(w, name, sizeof name);
    return lstrcmpiA(name, TOOLTIPS_CLASSA) == 0;
}

// The text of the tool a visible tooltip shows.
std::string tipText(HWND tip) {
    TOOLINFOA info{};
    // Common controls before version 6 reject the larger current structure size.
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    if (!SendMessageA(tip, TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(&info))) return "";
    char text[256] = {};
    info.lpszText = text;
    SendMessageA(tip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&info));
    return text;
}

struct Look {
    const WindowWatch* watch;
    std::map<HWND, bool> seen;
};

BOOL CALLBACK lookAt(HWND w, LPARAM lookParam) {
    if (isTooltip(w)) {
        if (!IsWindowVisible(w)) {
            // Forgetting a hidden tooltip lets the same text be reported when it shows again.
            shownTips.erase(w);
            return TRUE;
        }
        const std::string text = tipText(w);
        auto shown = shownTips.find(w);
        if (shown == shownTips.end() || shown->second != text) {
            shownTips[w] = text;
            if (!text.empty()) say("tooltip " + text);
        }
        return TRUE;
    }
    if (!IsWindowVisible(w)) return TRUE;
    auto* look = reinterpret_cast<Look*>(lookParam);
    look->seen.emplace(w, true);
    if (!openWindows.count(w)) {
        const std::string kind = look->watch->kindOf(w);
        // The kind is stored because a destroyed window can no longer be classified when its
        // closing is reported.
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
    // Children with texts "OK" and "Saved" give "[OK][Saved]"; empty ones leave no brackets.
    if (!t.empty()) collect->texts += "[" + t + "]";
    return TRUE;
}

}  // namespace

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    // Without the flush, lines sent to a pipe would wait in the buffer.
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
        // A hidden window counts as closed too, and is reported as opened again if it reappears.
        if (!look.seen.count(it->first)) {
            say("closed " + it->second);
            it = openWindows.erase(it);
        } else {
            // This includes windows opened in this same pass, so their first state follows
            // directly.
            if (watch.stillOpen) watch.stillOpen(it->first, it->second);
            ++it;
        }
    }
}
