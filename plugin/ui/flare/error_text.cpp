#include "error_text.h"

#include <cstdio>

std::string errorMessageText(int32_t code) {
    char text[kErrorTextMax + 1];
    std::snprintf(text, sizeof text, "The following error has occured:\n%d\n", static_cast<int>(code));
    return text;
}
