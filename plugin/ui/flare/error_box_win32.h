// The "Fatal Error" message box with which the Lens Editor reports a
// negative result code.
#pragma once

#include <windows.h>

#include <cstdint>

#include "plugin/ui/flare/error_text.h"

// Shows "The following error has occured:", the code and an empty line,
// then what the code means for `source` and what to do; owned by `owner`,
// returns when the user confirms it.
void showError(HWND owner, int32_t code, ErrorSource source);
