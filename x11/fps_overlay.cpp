#include "x11/fps_overlay.h"

#include <vector>

#include "framework_shared/overlay_layout.h"

namespace {

// A larger font where the server has one; "fixed" every server has.
const char* const kFonts[] = {"-*-courier-bold-r-normal-*-*-180-*-*-m-*-iso8859-1",
                              "-*-fixed-bold-r-normal-*-18-*-*-*-*-*-iso8859-1", "fixed"};

}  // namespace

bool OpenFpsOverlay(Display* display, Drawable drawable, const PixelFormat& format, FpsOverlay& overlay) {
  for (const char* name : kFonts) {
    overlay.font = XLoadQueryFont(display, name);
    if (overlay.font != nullptr) break;
  }
  if (overlay.font == nullptr) return false;
  XGCValues values;
  values.foreground = PixelOf(format, HackColour{255, 255, 255});
  values.background = PixelOf(format, HackColour{0, 0, 0});
  values.font = overlay.font->fid;
  values.graphics_exposures = False;
  overlay.gc = XCreateGC(display, drawable, GCForeground | GCBackground | GCFont | GCGraphicsExposures, &values);
  return true;
}

void DrawFpsOverlay(Display* display, Drawable drawable, const FpsOverlay& overlay, int height,
                    const std::string& text) {
  const std::vector<std::string> lines = OverlayLines(text);
  const int lineHeight = overlay.font->ascent + overlay.font->descent;
  int baseline = height - kOverlayMargin - overlay.font->descent - lineHeight * static_cast<int>(lines.size() - 1);
  for (const std::string& line : lines) {
    XDrawImageString(display, drawable, overlay.gc, kOverlayMargin, baseline, line.data(),
                     static_cast<int>(line.size()));
    baseline += lineHeight;
  }
}

void CloseFpsOverlay(Display* display, FpsOverlay& overlay) {
  if (overlay.gc != nullptr) XFreeGC(display, overlay.gc);
  if (overlay.font != nullptr) XFreeFont(display, overlay.font);
  overlay = FpsOverlay{};
}
