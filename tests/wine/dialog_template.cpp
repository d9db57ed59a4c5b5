/*
 * Turns a dialog resource into plain records that tests can compare. One cursor runs forward
 * through the template, from the header to the optional font and then the items, so fields must be
 * read in stored order and unneeded ones still consumed. The classic and extended forms differ in
 * field order and width, and a flag worked out from the first four bytes picks the branch. Reads
 * past the end give zeros while the cursor moves on, and one check at the end turns that into
 * failure.
 */
#include "tests/wine/dialog_template.h"

#include <cstring>

namespace {

class TemplateReader {
public:
    TemplateReader(const uint8_t* start, const uint8_t* end) : start_(start), p_(start), end_(end) {}
    uint16_t word() {
        uint16_t v = 0;
        // Short data gives 0 but still moves the cursor, so overrun() can report it at the end.
        if (end_ - p_ >= 2) std::memcpy(&v, p_, 2);
        p_ += 2;
        return v;
    }
    uint32_t dword() { return word() | static_cast<uint32_t>(word()) << 16; }
    // A string, or 0xFFFF and an ordinal (returned as "#n").
    std::string text() {
        std::string s;
        uint16_t c = word();
        if (c == 0xFFFF) return "#" + std::to_string(word());
        // Keeps the low byte of each UTF-16 unit, which preserves ASCII text.
        for (; c != 0 && p_ < end_; c = word()) s += static_cast<char>(c);
        return s;
    }
    // Counts from the start of the template, not from the memory address: offset 26 moves on to
    // 28, offset 28 stays.
    void alignToDword() {
        while ((p_ - start_) % 4) ++p_;
    }
    void skip(size_t n) { p_ += n; }
    bool overrun() const { return p_ > end_; }

private:
    const uint8_t* start_;
    const uint8_t* p_;
    const uint8_t* end_;
};

// The cast keeps the sign: a stored 0xFFFF comes back as -1, not 65535.
int coordinate(TemplateReader& r) { return static_cast<int16_t>(r.word()); }

// A predefined class named by its name is the same class as by its ordinal.
std::string predefinedClass(const std::string& kind) {
    // "Button" becomes "BUTTON", matches index 0 and returns "#128". A kind that matches no name,
    // such as "#129", comes back as it was.
    std::string upper;
    for (char c : kind) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    const char* const names[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};
    for (int i = 0; i < 6; ++i) {
        if (upper == names[i]) return "#" + std::to_string(128 + i);
    }
    return kind;
}

}  // namespace

// Leaves d untouched when the resource is missing; when the data runs out, returns false with d
// partly filled.
bool readDialogTemplate(HMODULE module, int id, DialogTemplate& d) {
    HRSRC info = FindResourceExA(module, reinterpret_cast<LPCSTR>(RT_DIALOG), MAKEINTRESOURCEA(id),
                                 MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    if (!info) return false;
    const auto* start = static_cast<const uint8_t*>(LockResource(LoadResource(module, info)));
    if (!start) return false;
    TemplateReader r(start, start + SizeofResource(module, info));
    d = DialogTemplate{};
    const uint16_t first = r.word(), second = r.word();
    // An extended template opens with version 1 and the marker 0xFFFF; in a classic one the same
    // two words are the halves of the style.
    d.extended = first == 1 && second == 0xFFFF;
    if (d.extended) {
        r.dword();  // help id
        d.exStyle = r.dword();
        d.style = r.dword();
    } else {
        d.style = first | static_cast<uint32_t>(second) << 16;
        d.exStyle = r.dword();
    }
    const uint16_t count = r.word();
    d.x = coordinate(r), d.y = coordinate(r), d.cx = coordinate(r), d.cy = coordinate(r);
    d.menu = r.text();
    d.windowClass = r.text();
    d.title = r.text();
    if (d.style & DS_SETFONT) {
        d.fontSize = r.word();
        if (d.extended) {
            r.word();  // weight
            r.skip(2); // italic, character set
        }
        d.font = r.text();
    }
    for (int i = 0; i < count; ++i) {
        r.alignToDword();
        DialogItem item;
        if (d.extended) {
            r.dword();  // help id
            item.exStyle = r.dword();
            item.style = r.dword();
        } else {
            item.style = r.dword();
            item.exStyle = r.dword();
        }
        item.x = coordinate(r), item.y = coordinate(r), item.cx = coordinate(r), item.cy = coordinate(r);
        // A word in the classic form, a double word in the extended one; -1
        // (no id) either way.
        item.id = static_cast<int16_t>((d.extended ? r.dword() : r.word()) & 0xFFFFu);
        item.kind = predefinedClass(r.text());
        item.title = r.text();
        const uint16_t extra = r.word();
        r.skip(extra);
        d.items.push_back(item);
    }
    return !r.overrun();
}
