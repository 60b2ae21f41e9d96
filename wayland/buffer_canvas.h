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
// back shows an older picture.  This brings it up to date as cheaply as it
// can, then draws the hack's next frames on it: one or several, as many as
// the compositor's pace asks to be shown at once.
//
// A picture is what a buffer drawn on throughout shows after some frames:
// each segment of each frame drawn in order.  A segment whose line a later
// frame draws again cannot show in the end (the later one covers the same
// pixels), so leaving those out changes nothing.  For a buffer one picture
// behind (two buffers in turn, as compositors usually hand them back), the
// frames of the picture before and of this one, drawn so, make the buffer
// show exactly the new picture; a hack that redraws most of its picture
// each frame (the ribbon redraws its whole trail) so costs little more
// than its own drawing, however many frames a picture holds.  A buffer
// further behind gets what it missed copied from the newest buffer.
class SurfaceFrames {
 public:
  // A new picture on `first`, all black: the hack starts (or reshapes) on it.
  void Start(FrameBuffer& first);

  // The hack's next `frames` frames (1 or more) on `target`; `latest` is
  // the buffer that shows the newest picture (the same size).  Returns what
  // they changed from that picture, which `target` now shows.
  DamageBox DrawNext(SaverHack& hack, FrameBuffer& target, const FrameBuffer& latest, bool mono,
                     int32_t frames = 1);

  // What the front end drew over the newest picture after the hack (the
  // frame-rate overlay) changed `box` too, which a buffer further behind
  // then gets copied.  What it draws has to cover the same box or more each
  // picture after: a buffer one picture behind is caught up with the hack's
  // segments alone.
  void DrawnOver(const DamageBox& box) { history_.Grow(box); }

 private:
  // The segments of one frame, as the hack gives them.
  class Recorder final : public SaverCanvas {
   public:
    void DrawSegments(const ColouredSegment* segments, size_t count) override;
    std::vector<ColouredSegment> segments;
  };
  // Draws the segments of `frames` from `first` on, in order, but those
  // whose line a later frame of `frames` draws again; what frames before
  // `split` draw goes on `before`, the rest on `after`.
  void DrawFrames(const std::vector<std::vector<ColouredSegment>>& frames, size_t first, size_t split,
                  BufferCanvas& before, BufferCanvas& after);

  DamageHistory history_;
  Recorder recorder_;
  // The frames of the newest picture, then those being drawn.
  std::vector<std::vector<ColouredSegment>> frames_;
  size_t newestFrames_ = 0;  // how many of frames_ the newest picture holds
  // Open addressing on a segment's line: a segment with that line, and
  // the last frame that draws it.
  std::vector<const ColouredSegment*> slots_;
  std::vector<size_t> lastFrame_;
  std::vector<ColouredSegment> keptBefore_, keptAfter_;
};
