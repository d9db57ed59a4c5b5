// The text of the "Fatal Error" message box for a negative result code.
#pragma once

#include <cstdint>
#include <string>

constexpr int kErrorTextMax = 127;

// "The following error has occured:\n<code>\n", at most 127 characters.
std::string errorMessageText(int32_t code);
