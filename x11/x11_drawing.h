#pragma once
// Drawing the ribbon with Xlib: what GDI's pens and Polyline do on Windows.
#include <X11/Xlib.h>

#include <cstdint>

#include "animation/colours.h"
#include "animation/ribbon.h"

// Pixel values of a TrueColor visual for each 8-bit component.
struct PixelFormat {
  unsigned long red[256];
  unsigned long green[256];
  unsigned long blue[256];
  // Bits of the depth that no colour mask covers, all set: the alpha of a
  // 32-bit visual, which must be opaque.
  unsigned long opaque;
};

// False when the visual does not give colours by masks (not TrueColor).
bool MakePixelFormat(const Visual* visual, int depth, PixelFormat& format);

unsigned long PixelOf(const PixelFormat& format, ClampedColour colour);

// One graphics context serves every segment: a zero-width line that leaves
// out its end pixel, as Polyline does (CapNotLast), and no exposure events
// from drawing.
GC CreateTrailGC(Display* display, Drawable drawable);

void FillBlack(Display* display, Drawable drawable, GC gc, const PixelFormat& format, int width, int height);

// What --mono draws for a colour: white for anything but black, so the
// oldest segment still erases.
ClampedColour MonoColour(ClampedColour colour);

// The whole trail, from the oldest segment to the head, each segment in its
// own colour (or its MonoColour), so the head is drawn last and the oldest
// (black) first.
void DrawTrail(Display* display, Drawable drawable, GC gc, const PixelFormat& format, const AnimationState& state,
               bool mono);
