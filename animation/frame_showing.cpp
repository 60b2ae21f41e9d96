#include "animation/frame_showing.h"

namespace {

// Rows of a band put on the window at once: a ribbon's long lines leave
// most of their box untouched, and a band costs a blit.
constexpr int32_t kShownRows = 64;

// Frames shown as one box, once their bands were found to fill it, before
// the bands are worked out again.
constexpr int32_t kBoxFrames = 15;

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
// same frame after frame.
constexpr int64_t kPartPixelsPerDrawnLine = 10000;

bool DrawingIsCheaper(const DamageBox& part, size_t count) {
  return int64_t{part.Width()} * part.Height() > kPartPixelsPerDrawnLine * static_cast<int64_t>(count);
}

COLORREF ColourOf(uint32_t pixel) { return RGB((pixel >> 16) & 0xffu, (pixel >> 8) & 0xffu, pixel & 0xffu); }

}  // namespace

// A part drawn on the window leaves its pixels in the canvas black, and a
// part that is copied keeps them whole.  Which way a part goes changes only
// with the part or the count of lines, that is with a new start or a new
// size, and the canvas is new or blackened then: so the canvas under a part
// that is copied never misses what was drawn on the window.
bool FrameShowing::DrawnOnWindow(HDC window, const DamageBox& part, const Line* lines, size_t count) {
  if (!DrawingIsCheaper(part, count)) return false;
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

void FrameShowing::ShowBands(HDC window, const DibCanvas& canvas, const DamageBox& part, const DamageBox& drawn,
                             const Line* lines, size_t count) {
  const auto shown = [&](const DamageBox& b) {
    return DamageBox{b.left + part.left, b.top + part.top, b.right + part.left, b.bottom + part.top};
  };
  // A trail spreads out or draws in over many frames, so a part whose
  // bands filled their box goes on as one box for a while without working
  // them out: the box around what was drawn holds every pixel changed, so
  // the picture shown is the same either way.  Several parts take turns
  // and always work out their bands.
  const bool samePart = part.left == lastPart_.left && part.top == lastPart_.top &&
                        part.right == lastPart_.right && part.bottom == lastPart_.bottom;
  lastPart_ = part;
  if (samePart && boxFramesLeft_ > 0) {
    --boxFramesLeft_;
    canvas.Show(window, shown(drawn));
    return;
  }
  BandDamage(lines, count, part.Width(), part.Height(), kShownRows, bands_);
  // A blit costs a call as well as its pixels.  Where the bands fill most
  // of the box around them, as a long trail's do (999 lines fill 97 % of
  // 1920 x 1080), that box goes in one; the pixels between the bands are
  // black in the canvas as on the window.
  DamageBox box;
  int64_t bandPixels = 0;
  for (const DamageBox& band : bands_) {
    AddDamage(box, band);
    bandPixels += int64_t{band.Width()} * band.Height();
  }
  boxFramesLeft_ = 0;
  if (box.Empty()) return;
  if (bandPixels * 10 >= int64_t{box.Width()} * box.Height() * 9) {
    boxFramesLeft_ = kBoxFrames;
    canvas.Show(window, shown(box));
    return;
  }
  for (const DamageBox& band : bands_) {
    if (!band.Empty()) canvas.Show(window, shown(band));
  }
}
