#pragma once
// The frame-rate overlay as other hacks draw it, in a server font, laid out
// as framework_shared/overlay_layout.h says.
#include <X11/Xlib.h>

#include <string>

#include "x11/x11_drawing.h"

struct FpsOverlay {
  XFontStruct* font = nullptr;
  GC gc = nullptr;
};

// False when the display has no font to draw with; the overlay is then
// left out.
bool OpenFpsOverlay(Display* display, Drawable drawable, const PixelFormat& format, FpsOverlay& overlay);

// Draws the lines of `text` (separated by newlines) in a surface of the
// given height.
void DrawFpsOverlay(Display* display, Drawable drawable, const FpsOverlay& overlay, int height,
                    const std::string& text);

void CloseFpsOverlay(Display* display, FpsOverlay& overlay);
