#pragma once
// A hack's canvas on a buffer of XRGB pixels in memory, and what a front
// end that keeps several such buffers needs to bring an old one up to date.
// Nothing here knows a window system.
#include <array>
#include <cstdint>
#include <optional>

#include "animation/line_drawing.h"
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
};

// What --mono draws for a colour: white for anything but black, so that a
// hack that erases with black still erases.
HackColour MonoColourOf(HackColour colour);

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

// The hack's next frame on `target`: first what it missed is copied from
// `latest` (the buffer that shows the newest frame; the same size, or
// nullptr when `target` is that one), so that the hack draws on the picture
// it last drew, then the hack draws.  Returns what the frame changed, which
// `history` now holds as the newest frame, and `target` shows.
DamageBox DrawNextFrame(SaverHack& hack, FrameBuffer& target, const FrameBuffer* latest, DamageHistory& history,
                        bool mono);
