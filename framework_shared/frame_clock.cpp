#include "framework_shared/frame_clock.h"

#include <time.h>

int64_t MonotonicNow() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

int64_t ProcessCpuNow() {
  timespec used;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
  return static_cast<int64_t>(used.tv_sec) * 1000000000 + used.tv_nsec;
}

int64_t NextDeadline(int64_t deadline, int64_t now, int64_t period) {
  if (period <= 0) return now;
  int64_t next = deadline + period;
  if (next <= now) next += ((now - next) / period + 1) * period;
  return next;
}

int32_t FrameSteps::Take(int64_t now) {
  if (period_ <= 0) return 1;
  if (now < next_) return 0;
  int64_t due = (now - next_) / period_ + 1;
  if (due > kMostPerPicture) {
    next_ += (due - kMostPerPicture) * period_;
    due = kMostPerPicture;
  }
  next_ += due * period_;
  return static_cast<int32_t>(due);
}
