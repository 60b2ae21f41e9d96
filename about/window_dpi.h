#pragma once
// DPI queries that work from Windows XP on: the calls that know about
// per-monitor DPI exist only on Windows 10 and later and are looked up when
// needed, so that the program still starts where they are missing.
#include <windows.h>

#include "about/about_layout.h"

// WM_DPICHANGED, sent from Windows 8.1 on when a window moves to a monitor
// of another DPI; the headers declare it only for newer targets.
constexpr UINT kDpiChangedMessage = 0x02E0;

// The DPI the window is drawn at: its monitor's where the system knows it,
// the system's otherwise.
int WindowDpi(HWND window);

// The window's frame (outer size minus client size) now, and what it would
// be at 96 DPI with the same styles.
AboutScale ScaleOfWindow(HWND window);

// The same for the window drawn at `dpi`, as when it moves to a monitor of
// that DPI: the frame it will have there.
AboutScale ScaleOfWindowAt(HWND window, int dpi);
