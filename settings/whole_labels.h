#pragma once
#include <windows.h>

// Widens every labelled control of a dialog whose text, in the font the
// dialog gave it, is wider than the control, so that no label is cut.  The
// template's sizes suit the dialog font at 96 DPI; at other DPIs the font's
// glyphs grow a little faster than the dialog units.  Controls that fit are
// left as they are.
void WidenLabelsToTheirText(HWND dialog);
