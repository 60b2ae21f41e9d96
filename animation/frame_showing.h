#pragma once
// How a frame's lines reach the window.  A ribbon's part of the window gets
// them either as the bands of the canvas they were drawn into, copied, or,
// where copying would cost more than the lines themselves (few lines on a
// large screen), as the same lines drawn on the window with one pen whose
// colour changes.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "animation/dib_canvas.h"
#include "framework_shared/line_drawing.h"

class FrameShowing {
 public:
  // Draws `lines` (their coordinates from the top left of `part`, clipped
  // to it) on the window directly and returns true when that is the cheaper
  // way for lines this many over a part this large; otherwise returns false
  // and leaves the lines to be drawn into the canvas and shown with
  // ShowBands.
  bool DrawnOnWindow(HDC window, const DamageBox& part, const Line* lines, size_t count);

  // Puts on the window the bands of `part` of `canvas` that `lines` drew
  // in; `drawn` is the box around every pixel they wrote (from the top left
  // of `part`).
  void ShowBands(HDC window, const DibCanvas& canvas, const DamageBox& part, const DamageBox& drawn,
                 const Line* lines, size_t count);

 private:
  // Kept from frame to frame, so that a frame allocates nothing.
  std::vector<DamageBox> bands_;
  // The part of the last frame shown, and how many more frames of it go
  // on the window as one box without working out their bands.
  DamageBox lastPart_;
  int32_t boxFramesLeft_ = 0;
};
