#include "animation/window_canvas.h"

#include <algorithm>
#include <cstdint>

void PictureCanvas::Aim(PixelBuffer& whole, const Area& area, bool clip, HDC window) {
  window_ = window;
  int32_t left = 0, top = 0, right = whole.width, bottom = whole.height;
  if (clip) {
    left = std::max(left, area.left);
    top = std::max(top, area.top);
    right = std::min(right, area.right);
    bottom = std::min(bottom, area.bottom);
  }
  if (right <= left || bottom <= top) {
    part_ = PixelBuffer{};
    return;
  }
  part_ = PixelBuffer{whole.pixels + static_cast<std::ptrdiff_t>(top) * whole.stride + left, right - left,
                      bottom - top, whole.stride};
  left_ = left;
  top_ = top;
  dx_ = area.left - left;
  dy_ = area.top - top;
  bandRows_ = CacheBandRows(part_.height, whole.stride);
}

// A paint erases the window to black and the picture keeps its pixels; the
// next frame shows them again all the same.  Every pixel not black is one
// of the trail, which each frame draws again (its oldest segment in black,
// the last colour it leaves), so only black lies outside what a frame
// touches, in the picture as on the window.
void PictureCanvas::DrawSegments(const ColouredSegment* segments, size_t count) {
  if (part_.pixels == nullptr) return;
  lines_.clear();
  for (size_t i = 0; i < count; ++i) {
    const ColouredSegment& s = segments[i];
    // As GDI stores a pen's colour in a 32-bit DIB: no alpha.
    const uint32_t pixel = (uint32_t{s.colour.red} << 16) | (uint32_t{s.colour.green} << 8) | uint32_t{s.colour.blue};
    lines_.push_back({dx_ + s.x1, dy_ + s.y1, dx_ + s.x2, dy_ + s.y2, pixel});
  }
  const DamageBox part{left_, top_, left_ + part_.width, top_ + part_.height};
  if (showing_.DrawnOnWindow(window_, part, lines_.data(), lines_.size())) return;
  const DamageBox drawn = DrawLines(part_, lines_.data(), lines_.size(), bandRows_, runs_);
  if (drawn.Empty()) return;
  showing_.ShowBands(window_, picture_, part, drawn, lines_.data(), lines_.size());
}

void PenCanvas::Aim(HDC dc, const Area& area, bool clip) {
  dc_ = dc;
  area_ = area;
  clip_ = clip;
}

void PenCanvas::DrawSegments(const ColouredSegment* segments, size_t count) {
  if (clip_) {
    SaveDC(dc_);
    IntersectClipRect(dc_, area_.left, area_.top, area_.right, area_.bottom);
  }
  for (size_t i = 0; i < count; ++i) {
    const ColouredSegment& s = segments[i];
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(s.colour.red, s.colour.green, s.colour.blue));
    HGDIOBJ previous = SelectObject(dc_, pen);
    const POINT ends[2] = {{area_.left + s.x1, area_.top + s.y1}, {area_.left + s.x2, area_.top + s.y2}};
    Polyline(dc_, ends, 2);
    SelectObject(dc_, previous);
    DeleteObject(pen);
  }
  if (clip_) RestoreDC(dc_, -1);
}
