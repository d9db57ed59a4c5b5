// The nineteen element types in the order the add-element list offers them,
// with their list texts and default names.
#pragma once

#include <cstdint>

struct ElementTypeInfo {
    int16_t code;
    const char* listText;     // as the add-element list shows it
    const char* defaultName;  // slot letter included, e.g. "pGlowBall"
};

constexpr int kElementTypeCount = 19;

// In add-element list order.
extern const ElementTypeInfo kElementTypes[kElementTypeCount];

// The entry for a code, or nullptr for 7, 8 and codes outside 0..20.
const ElementTypeInfo* findElementType(int16_t code);
