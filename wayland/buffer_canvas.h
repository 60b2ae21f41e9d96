#pragma once
// A hack's canvas on a buffer of XRGB pixels in memory, and what a front
// end that keeps several such buffers needs to bring an old one up to date.
// Nothing here knows a window system.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "framework_shared/line_drawing.h"
#include "hack/saver_hack.h"

// Draws segments into the buffer and keeps the box of what they changed.
class BufferCanvas final : public SaverCanvas {
 public:
  BufferCanvas(PixelBuffer buffer, bool mono) : buffer_(buffer), mono_(mono) {}
  void DrawSegments(const ColouredSegment* segments, size_t count) override;
  const DamageBox& Damage() const { return damage_; }

 private:
  PixelBuffer buffer_;
  bool mono_;
  DamageBox damage_;
  std::vector<Line> lines_;
  LineRuns runs_;
};

// The boxes the last few frames changed.  A buffer last drawn at frame k,
// now to show frame n, needs the union of what frames k+1 … n-1 changed
// copied from the buffer that shows frame n-1 before frame n is drawn on it.
class DamageHistory {
 public:
  static constexpr int kKept = 4;

  // Forgets every frame: the next one is frame 1, on a picture that every
  // buffer has to be given whole.
  void Reset();
  // Frame `Latest() + 1` changed `box`; returns its number.
  int64_t Record(const DamageBox& box);
  int64_t Latest() const { return latest_; }
  // The latest frame changed `box` too.
  void Grow(const DamageBox& box);
  // What frames after `frame` up to the latest changed: empty when `frame`
  // is the latest; nothing when frames are missing from the history (or
  // `frame` is none, 0 or less), and the whole picture has to be copied.
  std::optional<DamageBox> Since(int64_t frame) const;

 private:
  std::array<DamageBox, kKept> boxes_{};  // frame f at f % kKept
  int64_t latest_ = 0;
};

// One of the buffers a surface takes turns with.
struct FrameBuffer {
  PixelBuffer pixels;
  // The number of the frame it shows (as DamageHistory counts); 0: none yet.
  int64_t frame = 0;
  // The compositor holds it from attach until its release.
  bool busy = false;
};

// A hack draws each frame on the picture it drew the frame before, as on
// X11; a surface shows buffers in turn, so the buffer the compositor gives
// back shows an older frame.  This brings it up to date as cheaply as it
// can, then draws the frame.
//
// For a buffer one frame behind (two buffers in turn, as compositors
// usually hand them back), only what the previous frame drew and this one
// does not draw again can differ from the previous picture where this frame
// does not cover it: those segments, drawn again in their order and colours
// before this frame's, make the buffer show exactly what one buffer drawn
// on throughout would show.  A hack that redraws most of its picture each
// frame (the ribbon redraws its whole trail) so costs little more than its
// own drawing.  A buffer further behind gets what it missed copied from the
// newest buffer.
class SurfaceFrames {
 public:
  // A new picture on `first`, all black: the hack starts (or reshapes) on it.
  void Start(FrameBuffer& first);

  // The hack's next frame on `target`; `latest` is the buffer that shows the
  // newest frame (the same size).  Returns what the frame changed from the
  // one before, which `target` now shows.
  DamageBox DrawNext(SaverHack& hack, FrameBuffer& target, const FrameBuffer& latest, bool mono);

  // What the front end drew over the newest frame after the hack (the
  // frame-rate overlay) changed `box` too, which a buffer further behind
  // then gets copied.  What it draws has to cover the same box or more each
  // frame after: a buffer one frame behind is caught up with the hack's
  // segments alone.
  void DrawnOver(const DamageBox& box) { history_.Grow(box); }

 private:
  // The segments of one frame, as the hack gives them.
  class Recorder final : public SaverCanvas {
   public:
    void DrawSegments(const ColouredSegment* segments, size_t count) override;
    std::vector<ColouredSegment> segments;
  };
  // Draws `previous_` segments whose line `current` does not draw again.
  void DrawDeparted(PixelBuffer& pixels, const std::vector<ColouredSegment>& current, bool mono);

  DamageHistory history_;
  Recorder recorder_;
  std::vector<ColouredSegment> previous_;  // the newest frame's segments
  std::vector<uint32_t> table_;  // open addressing: 1 + the index in the frame being drawn, 0 for none
};
