#pragma once
// DPI queries that work from Windows XP on: the calls that know about
// per-monitor DPI exist only on Windows 10 and later and are looked up when
// needed, so that the program still starts where they are missing.
#include <windows.h>

#include "about/about_layout.h"

// The DPI the window is drawn at: its monitor's where the system knows it,
// the system's otherwise.
int WindowDpi(HWND window);

// The window's frame (outer size minus client size) now, and what it would
// be at 96 DPI with the same styles.
AboutScale ScaleOfWindow(HWND window);
