#pragma once
// The canvases the saver window's hacks draw on: the window's own picture
// (a DIB section), from which each frame's lines go on the window, and the
// window itself with a pen and Polyline a segment, as plain GDI draws,
// for when no picture could be made and as the pixels the picture must
// give.  Each draws one ribbon's area of the window: the hack's (0, 0) is
// the area's top left corner.
#include <windows.h>

#include <cstddef>
#include <vector>

#include "animation/dib_canvas.h"
#include "animation/frame_showing.h"
#include "animation/monitor_areas.h"
#include "framework_shared/line_drawing.h"
#include "hack/saver_hack.h"

class PictureCanvas final : public SaverCanvas {
 public:
  explicit PictureCanvas(DibCanvas& picture) : picture_(picture) {}

  // Draws from now on into `area` of `whole` (the picture's pixels), kept
  // inside the area when `clip`, and shows what it drew on `window`.
  void Aim(PixelBuffer& whole, const Area& area, bool clip, HDC window);

  void DrawSegments(const ColouredSegment* segments, size_t count) override;

 private:
  DibCanvas& picture_;
  HDC window_ = nullptr;
  // The part of the picture drawn in, at (left_, top_) of it; the hack's
  // coordinates are moved by (dx_, dy_) into the part.
  PixelBuffer part_;
  int32_t left_ = 0, top_ = 0, dx_ = 0, dy_ = 0;
  int32_t bandRows_ = 8;
  // Kept from frame to frame, so that a frame allocates nothing.
  std::vector<Line> lines_;
  LineRuns runs_;
  FrameShowing showing_;
};

class PenCanvas final : public SaverCanvas {
 public:
  // Draws from now on into `area` of `dc`, kept inside it when `clip`.
  void Aim(HDC dc, const Area& area, bool clip);

  void DrawSegments(const ColouredSegment* segments, size_t count) override;

 private:
  HDC dc_ = nullptr;
  Area area_;
  bool clip_ = false;
};
