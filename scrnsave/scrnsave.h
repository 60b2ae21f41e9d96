#pragma once
// Our screen-saver library: the entry point, the saver and preview windows,
// closing on input, the message loop.  The program plugs in through the
// three functions it must define below.
#include <windows.h>

#include "scrnsave/command_line.h"

extern HINSTANCE hMainInstance;  // set before any of the program's code runs
extern HWND hMainWindow;         // set once the saver window has been created

// Defined by the program.
LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI RegisterDialogClasses(HANDLE instance);

// Provided here: what the saver window does with a message the program
// passes on.  In saver mode input closes the window.
LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

constexpr const wchar_t* kSaverWindowClass = L"WindowsScreenSaverClass";

// Creates the saver window: in saver mode a topmost popup over the given
// rectangle, in preview mode a child filling the parent's client area.
// Sets hMainWindow.  Returns nullptr when the window cannot be created.
HWND CreateScreenSaverWindow(SaverMode mode, HWND parent, const RECT& screen);

// The whole virtual screen, all monitors.
RECT VirtualScreenRect();

// Runs one mode to its end and returns the process exit code.
int RunScreenSaver(const SaverCommand& command);
