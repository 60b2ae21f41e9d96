#pragma once
// Drawing with Xlib what a hack asks for: coloured lines on a TrueColor
// visual, as GDI's pens and Polyline draw them on Windows.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>

#include "hack/saver_hack.h"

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

unsigned long PixelOf(const PixelFormat& format, HackColour colour);

// One graphics context serves every segment: a zero-width line that leaves
// out its end pixel, as Polyline does (CapNotLast), and no exposure events
// from drawing.
GC CreateLineGC(Display* display, Drawable drawable);

void FillBlack(Display* display, Drawable drawable, GC gc, const PixelFormat& format, int width, int height);

// A part of a drawable, in its pixels.
struct CanvasPart {
  int x, y;
  unsigned width, height;
};

// A hack's canvas on an X drawable, or on a part of it: then the hack's
// (0, 0) is the part's top left corner and nothing is drawn outside the
// part.
class X11Canvas final : public SaverCanvas {
 public:
  X11Canvas(Display* display, Drawable drawable, GC gc, const PixelFormat& format, bool mono)
      : display_(display), drawable_(drawable), gc_(gc), format_(format), mono_(mono) {}
  X11Canvas(Display* display, Drawable drawable, GC gc, const PixelFormat& format, bool mono, CanvasPart part)
      : display_(display), drawable_(drawable), gc_(gc), format_(format), mono_(mono), part_(part), hasPart_(true) {}
  void DrawSegments(const ColouredSegment* segments, size_t count) override;

  // What the drawing is further limited to, as the graphics context's clip
  // region is now (a repaint's uncovered part); nullptr for all of it.  The
  // canvas leaves the context clipped so again after drawing a part.
  void LimitTo(Region limit) { limit_ = limit; }

 private:
  Display* display_;
  Drawable drawable_;
  GC gc_;
  const PixelFormat& format_;
  bool mono_;
  CanvasPart part_ = {0, 0, 0, 0};
  bool hasPart_ = false;
  Region limit_ = nullptr;
};
