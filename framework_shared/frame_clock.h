#pragma once
// Frame pacing on absolute deadlines: each frame is due a whole number of
// periods after the first, so the rate does not drift with the time a frame
// takes.  Times are nanoseconds on a monotonic clock.
#include <cstdint>

constexpr int64_t kNanosecondsPerMillisecond = 1000000;

int64_t MonotonicNow();

// The processor time this process has used.
int64_t ProcessCpuNow();

// The deadline after `deadline`, a frame drawn at `now`.  When frames have
// fallen more than a period behind, the missed ones are dropped, as a
// Windows timer drops them, rather than drawn in a burst.  A period of 0
// (or less) makes every frame due at once.
int64_t NextDeadline(int64_t deadline, int64_t now, int64_t period);

// The hack's frames on a compositor that says when it will show the next
// picture.  Frame n of a start is due n - 1 periods after it, whatever the
// rate at which pictures are shown: a picture drawn at a given moment takes
// every frame due by then, so the hack moves at the same speed on an output
// of any refresh rate, and at the period's own rate where the output
// allows.  A period of 0 (or less) makes each picture one frame.
class FrameSteps {
 public:
  // More frames due at once than this (the compositor stopped asking for
  // pictures, as it does while an output sleeps) are dropped, as a Windows
  // timer drops ticks, rather than drawn in a burst; pictures at 20 a
  // second or more still keep the pace.
  static constexpr int32_t kMostPerPicture = 5;

  explicit FrameSteps(int64_t period) : period_(period) {}

  // A new start at `now`: its first frame is due at once.
  void Start(int64_t now) { next_ = now; }

  // The frames a picture drawn at `now` takes: 0 when none is due yet.
  int32_t Take(int64_t now);

  // When the next frame not taken is due.
  int64_t NextDue() const { return next_; }

 private:
  int64_t period_;
  int64_t next_ = 0;
};
