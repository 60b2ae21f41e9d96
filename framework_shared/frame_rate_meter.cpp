#include "framework_shared/frame_rate_meter.h"

#include <cstdio>

namespace {
constexpr int64_t kSecond = 1000000000;
}  // namespace

void StartFrameRateMeter(FrameRateMeter& meter, int64_t now, int64_t cpuNow) {
  meter = FrameRateMeter{};
  meter.since = now;
  meter.cpuSince = cpuNow;
}

void CountFrame(FrameRateMeter& meter, int64_t now, int64_t cpuNow) {
  ++meter.frames;
  const int64_t elapsed = now - meter.since;
  if (elapsed < kSecond) return;
  meter.text = FrameRateText(meter.frames, elapsed, cpuNow - meter.cpuSince);
  meter.frames = 0;
  meter.since = now;
  meter.cpuSince = cpuNow;
}

std::string FrameRateText(int32_t frames, int64_t elapsed, int64_t cpuUsed) {
  const double seconds = static_cast<double>(elapsed) / kSecond;
  const double perSecond = seconds > 0 ? frames / seconds : 0;
  const double load = elapsed > 0 ? 100.0 * static_cast<double>(cpuUsed) / static_cast<double>(elapsed) : 0;
  char text[64];
  std::snprintf(text, sizeof text, "FPS: %.1f\nLoad: %.1f%%", perSecond, load);
  return text;
}
