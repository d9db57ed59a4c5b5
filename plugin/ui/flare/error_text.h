// The text of the "Fatal Error" message box for a negative result code.
#pragma once

#include <cstdint>
#include <string>

constexpr int kErrorTextMax = 127;

// "The following error has occured:\n<code>\n", at most 127 characters.
std::string errorMessageText(int32_t code);

// Where a code comes from, which decides what it means.
enum class ErrorSource { lensEditorStart, presetLoad, presetSave };

// One line on what the code means and what to do; "" when there is none.
std::string errorExplanation(int32_t code, ErrorSource source);

// The box's text: errorMessageText, then the explanation's line under it
// when the code has one.
std::string explainedErrorText(int32_t code, ErrorSource source);
