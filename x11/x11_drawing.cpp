#include "x11/x11_drawing.h"

#include <X11/Xutil.h>

#include "framework_shared/mono_colour.h"

namespace {

// Where an 8-bit component goes in a pixel with this mask: its top bits,
// shifted to the mask's place.
void FillChannel(unsigned long mask, unsigned long (&table)[256]) {
  if (mask == 0) {
    // No bits for this component (a broken server can say so): it has no
    // place in a pixel, and there is no shift to find.
    for (unsigned long& value : table) value = 0;
    return;
  }
  int shift = 0;
  while (shift < 64 && ((mask >> shift) & 1) == 0) ++shift;
  int bits = 0;
  while (shift + bits < 64 && ((mask >> (shift + bits)) & 1) != 0) ++bits;
  for (unsigned long v = 0; v < 256; ++v) {
    const unsigned long scaled = bits >= 8 ? v << (bits - 8) : v >> (8 - bits);
    table[v] = (scaled << shift) & mask;
  }
}

}  // namespace

bool MakePixelFormat(const Visual* visual, int depth, PixelFormat& format) {
  if (visual == nullptr || visual->c_class != TrueColor) return false;
  FillChannel(visual->red_mask, format.red);
  FillChannel(visual->green_mask, format.green);
  FillChannel(visual->blue_mask, format.blue);
  const unsigned long all = depth >= 64 ? ~0ul : (1ul << depth) - 1;
  format.opaque = all & ~(visual->red_mask | visual->green_mask | visual->blue_mask);
  return true;
}

unsigned long PixelOf(const PixelFormat& format, HackColour colour) {
  return format.red[colour.red] | format.green[colour.green] | format.blue[colour.blue] | format.opaque;
}

GC CreateLineGC(Display* display, Drawable drawable) {
  XGCValues values;
  values.line_width = 0;
  values.line_style = LineSolid;
  values.cap_style = CapNotLast;
  values.graphics_exposures = False;
  return XCreateGC(display, drawable, GCLineWidth | GCLineStyle | GCCapStyle | GCGraphicsExposures, &values);
}

void FillBlack(Display* display, Drawable drawable, GC gc, const PixelFormat& format, int width, int height) {
  XSetForeground(display, gc, PixelOf(format, HackColour{0, 0, 0}));
  XFillRectangle(display, drawable, gc, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
}

void X11Canvas::DrawSegments(const ColouredSegment* segments, size_t count) {
  Region clip = nullptr;
  if (hasPart_) {
    // The part, and within it only what the repaint limits it to.  A line
    // that reaches the part's far edge would otherwise mark a neighbour.
    clip = XCreateRegion();
    XRectangle rectangle = {static_cast<short>(part_.x), static_cast<short>(part_.y),
                            static_cast<unsigned short>(part_.width), static_cast<unsigned short>(part_.height)};
    XUnionRectWithRegion(&rectangle, clip, clip);
    if (limit_ != nullptr) XIntersectRegion(clip, limit_, clip);
    XSetRegion(display_, gc_, clip);
  }
  const int dx = hasPart_ ? part_.x : 0, dy = hasPart_ ? part_.y : 0;
  for (size_t i = 0; i < count; ++i) {
    const ColouredSegment& segment = segments[i];
    // Xlib sends a colour change only when the colour differs from the last
    // one, and packs consecutive lines of one colour into one request.
    XSetForeground(display_, gc_, PixelOf(format_, mono_ ? MonoColour(segment.colour) : segment.colour));
    XDrawLine(display_, drawable_, gc_, dx + segment.x1, dy + segment.y1, dx + segment.x2, dy + segment.y2);
  }
  if (clip != nullptr) {
    if (limit_ != nullptr) {
      XSetRegion(display_, gc_, limit_);
    } else {
      XSetClipMask(display_, gc_, None);
    }
    XDestroyRegion(clip);
  }
}
