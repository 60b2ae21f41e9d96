#pragma once
// What a front end (the X11 and Wayland frameworks, the Windows saver
// window, or any other that draws into a window or a buffer) needs of a hack, and what a hack needs of it, in the
// shape of XScreenSaver's own split: the front end owns the display, the
// windows, the events, the pacing, the signals and the frame-rate overlay;
// the hack owns its state and says what to draw.  Nothing here depends on
// a window system, so every front end implements the same canvas and
// calls every hack the same way.
#include <cstddef>
#include <cstdint>

// A colour of 8 bits a component.
struct HackColour {
  uint8_t red, green, blue;
};

// A line from (x1, y1) towards (x2, y2), one pixel wide, in its colour.
// Its end pixel is not drawn (the next segment of a polyline starts there),
// as Windows' Polyline and X's CapNotLast draw it.
struct ColouredSegment {
  int32_t x1, y1, x2, y2;
  HackColour colour;
};

// Where a hack draws.  Coordinates are the surface's pixels, (0, 0) its top
// left corner; what falls outside is clipped.
class SaverCanvas {
 public:
  // Draws the segments in their order, so a later one covers an earlier
  // one where they cross.
  virtual void DrawSegments(const ColouredSegment* segments, size_t count) = 0;

 protected:
  ~SaverCanvas() = default;
};

// A hack as the front end runs it.  The front end makes it (init: the
// hack's own factory, given what it needs from the command line or the
// settings), calls Start once the surface is first shown, Draw for each
// frame at its pace, Reshape when the surface's size changes and Repaint
// when part of the picture was lost (uncovered); it frees the hack by
// destroying it.  Before Start and Reshape the front end has filled the
// whole surface with black; before Repaint, the lost part, and it limits
// drawing to that part.
class SaverHack {
 public:
  virtual ~SaverHack() = default;

  // A surface of this size, all black: the first picture begins.
  virtual void Start(int32_t width, int32_t height) = 0;

  // The next frame: the hack steps its state and draws what changed.
  virtual void Draw(SaverCanvas& canvas) = 0;

  // The surface is now of this size and all black.
  virtual void Reshape(int32_t width, int32_t height) = 0;

  // Draws the present picture again, on black, without stepping.
  virtual void Repaint(SaverCanvas& canvas) = 0;
};
