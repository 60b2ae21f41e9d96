#pragma once
#include <windows.h>

// The version-information box, run modally from the settings dialog.
INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
