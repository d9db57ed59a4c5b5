// Names listed in a message: "a, b and c", or quoted with the last joined
// by "or": "\"a\", \"b\" or \"c\"".
#pragma once

#include <string>
#include <vector>

std::string listedText(const std::vector<std::string>& items, const std::string& quote = "",
                       const char* lastJoin = " and ");
