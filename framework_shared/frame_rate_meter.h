#pragma once
// The figures of the frame-rate overlay (--fps): frames per second and the
// share of one processor the program used, over the last whole second.
// Times are nanoseconds: wall time on a monotonic clock, and the process's
// CPU time.
#include <cstdint>
#include <string>

struct FrameRateMeter {
  int64_t since = 0;  // when the present count began
  int64_t cpuSince = 0;
  int32_t frames = 0;
  std::string text;  // two lines; empty until the first second has passed
};

void StartFrameRateMeter(FrameRateMeter& meter, int64_t now, int64_t cpuNow);

// Counts a frame drawn at `now`.  Once a second or more has passed since
// the count began, the text shows that stretch and a new count begins.
void CountFrame(FrameRateMeter& meter, int64_t now, int64_t cpuNow);

// "FPS: 99.5" and "Load: 12.3%" on two lines.
std::string FrameRateText(int32_t frames, int64_t elapsed, int64_t cpuUsed);
