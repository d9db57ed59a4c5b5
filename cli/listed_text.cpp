/*
 * Joins the items in one pass, choosing the separator before each by position; an empty list gives
 * "".
 */
#include "cli/listed_text.h"

std::string listedText(const std::vector<std::string>& items, const std::string& quote, const char* lastJoin) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += i + 1 == items.size() ? lastJoin : ", ";
        text += quote + items[i] + quote;
    }
    return text;
}
