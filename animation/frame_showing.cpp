#include "animation/frame_showing.h"

#include <algorithm>

namespace {

// Rows of a band put on the window at once: a ribbon's long lines leave
// most of their box untouched, and a band costs a blit.
constexpr int32_t kShownRows = 64;

// Copying a frame's bands costs about their area, which grows with the
// ribbon's part (with 150 lines at fineness 900 they cover some 40 % of
// it); drawing its lines on the window costs about a call a line, whatever
// the part.  Under Wine one line drawn costs about as much as copying the
// bands of 10,000 pixels of part.  Measured against the lines drawn with a
// pen a segment: 150 lines over 3840 x 2160 (55,000 pixels a line) cost
// well under half as much drawn as copied; over 1920 x 1080 (13,800) at
// most 0.85 of the pens drawn, up to 1.2 copied; 999 lines over
// 3840 x 2160 (8,300) cost less copied.  The choice rests on the part and
// the count of lines only, not on each frame's bands, so that it stays the
// same frame after frame: a frame drawn on the window leaves the canvas
// behind, and bringing it back costs a fill of the part.
constexpr int64_t kPartPixelsPerDrawnLine = 10000;

bool DrawingIsCheaper(const DamageBox& part, size_t count) {
  return int64_t{part.Width()} * part.Height() > kPartPixelsPerDrawnLine * static_cast<int64_t>(count);
}

bool Same(const DamageBox& a, const DamageBox& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool Overlap(const DamageBox& a, const DamageBox& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

COLORREF ColourOf(uint32_t pixel) { return RGB((pixel >> 16) & 0xffu, (pixel >> 8) & 0xffu, pixel & 0xffu); }

}  // namespace

bool FrameShowing::DrawnOnWindow(HDC window, DibCanvas& canvas, const DamageBox& part, const Line* lines,
                                 size_t count) {
  if (!DrawingIsCheaper(part, count)) {
    // The canvas there missed what frames drawn on the window drew.  A
    // frame draws the whole trail again and nothing else is left but
    // black, so a black part under this frame's lines is whole again.
    for (auto box = behind_.begin(); box != behind_.end();) {
      if (!Overlap(*box, part)) {
        ++box;
        continue;
      }
      PixelBuffer& pixels = canvas.Pixels();
      const DamageBox dark{std::max(box->left, part.left), std::max(box->top, part.top),
                           std::min(box->right, part.right), std::min(box->bottom, part.bottom)};
      PixelBuffer under{pixels.pixels + static_cast<std::ptrdiff_t>(dark.top) * pixels.stride + dark.left,
                        dark.Width(), dark.Height(), pixels.stride};
      FillBuffer(under, 0);
      box = behind_.erase(box);
    }
    return false;
  }
  if (std::none_of(behind_.begin(), behind_.end(), [&](const DamageBox& b) { return Same(b, part); })) {
    behind_.push_back(part);
  }
  // As the pens a segment would draw, but one pen for them all: making a
  // pen a segment costs as much as drawing its line.
  SaveDC(window);
  IntersectClipRect(window, part.left, part.top, part.right, part.bottom);
  SelectObject(window, GetStockObject(DC_PEN));
  for (size_t i = 0; i < count; ++i) {
    const Line& l = lines[i];
    SetDCPenColor(window, ColourOf(l.colour));
    const POINT ends[2] = {{part.left + l.x1, part.top + l.y1}, {part.left + l.x2, part.top + l.y2}};
    Polyline(window, ends, 2);
  }
  RestoreDC(window, -1);
  return true;
}

void FrameShowing::ShowBands(HDC window, const DibCanvas& canvas, const DamageBox& part, const Line* lines,
                             size_t count) {
  BandDamage(lines, count, part.Width(), part.Height(), kShownRows, bands_);
  for (const DamageBox& band : bands_) {
    if (!band.Empty()) {
      canvas.Show(window, {band.left + part.left, band.top + part.top, band.right + part.left, band.bottom + part.top});
    }
  }
}
