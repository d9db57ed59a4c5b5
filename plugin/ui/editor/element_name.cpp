/*
 * Reads and writes the name text behind the one-byte slot of a fixed-size field, with both
 * directions bounded so that a missing zero or an overlong text stays inside it.
 */
#include "plugin/ui/editor/element_name.h"

#include <algorithm>
#include <cstring>

std::string editableNameText(const FlareElement& element) {
    const char* text = element.name + 1;
    size_t n = 0;
    while (n < kElementNameSize - 1 && text[n] != '\0') ++n;
    return std::string(text, n);
}

void storeEditedName(FlareElement& element, const std::string& text) {
    size_t n = std::min(text.size(), static_cast<size_t>(kElementNameTextMax));
    element.name[0] = 'p';
    std::memcpy(element.name + 1, text.data(), n);
    element.name[1 + n] = '\0';
}
