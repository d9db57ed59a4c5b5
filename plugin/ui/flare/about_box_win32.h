// The About box (dialog IDD_ABOUT): nothing but the picture IDB_ABOUT; a
// click anywhere or Enter closes it, Escape does not.
#pragma once

#include <windows.h>

void runAboutBox(HWND owner);
