#include "x11/fps_overlay.h"

#include <vector>

namespace {

// A larger font where the server has one; "fixed" every server has.
const char* const kFonts[] = {"-*-courier-bold-r-normal-*-*-180-*-*-m-*-iso8859-1",
                              "-*-fixed-bold-r-normal-*-18-*-*-*-*-*-iso8859-1", "fixed"};

// Lines are padded to one width so that a shorter figure leaves nothing of
// the longer one before it.
constexpr size_t kLineWidth = 14;
constexpr int kMargin = 10;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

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
  const std::vector<std::string> lines = Lines(text);
  const int lineHeight = overlay.font->ascent + overlay.font->descent;
  int baseline = height - kMargin - overlay.font->descent - lineHeight * static_cast<int>(lines.size() - 1);
  for (std::string line : lines) {
    if (line.size() < kLineWidth) line.resize(kLineWidth, ' ');
    XDrawImageString(display, drawable, overlay.gc, kMargin, baseline, line.data(), static_cast<int>(line.size()));
    baseline += lineHeight;
  }
}

void CloseFpsOverlay(Display* display, FpsOverlay& overlay) {
  if (overlay.gc != nullptr) XFreeGC(display, overlay.gc);
  if (overlay.font != nullptr) XFreeFont(display, overlay.font);
  overlay = FpsOverlay{};
}
