#pragma once
#include <windows.h>

// The version-information box, run modally from the settings dialog.
INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Window procedure put on the two link controls while the box is open.
LRESULT CALLBACK LinkLabelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A font of the box's face at this pixel height.
HFONT CreateDialogFont(int height, bool underline, int weight);
