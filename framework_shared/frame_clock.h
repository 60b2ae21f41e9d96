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
