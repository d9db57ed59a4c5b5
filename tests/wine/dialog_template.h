// Dialog templates as the module carries them, read into plain records:
// the classic form (DIALOG statements) and the extended one (DIALOGEX).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct DialogItem {
    uint32_t style = 0, exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    int id = 0;
    std::string kind;   // "#n" for a predefined class (#128 button ... #133 combo box), by ordinal or
                        // by name; other classes by their name
    std::string title;  // text, or "#n" for a resource ordinal (a picture's bitmap)
};

struct DialogTemplate {
    bool extended = false;
    uint32_t style = 0, exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::string menu, windowClass, title;
    int fontSize = 0;  // with DS_SETFONT
    std::string font;
    std::vector<DialogItem> items;
};

// Dialog `id` of `module`, English (United States); false when there is none.
bool readDialogTemplate(HMODULE module, int id, DialogTemplate& dialog);
