#include <gtest/gtest.h>

#include <vector>

#include "framework_shared/frame_rate_meter.h"

namespace {

TEST(FrameRateMeter, ShowsEachWholeSecondsFramesAndLoad) {
  constexpr int64_t ms = 1000000;
  EXPECT_EQ(FrameRateText(100, 1000 * ms, 250 * ms), "FPS: 100.0\nLoad: 25.0%");
  EXPECT_EQ(FrameRateText(99, 1010 * ms, 0), "FPS: 98.0\nLoad: 0.0%");
  EXPECT_EQ(FrameRateText(0, 0, 0), "FPS: 0.0\nLoad: 0.0%");
  EXPECT_EQ(FrameRateText(30, 2000 * ms, 2000 * ms), "FPS: 15.0\nLoad: 100.0%");

  // Frames every 10 ms from 5 s on, each taking 1 ms of processor time.
  FrameRateMeter meter;
  StartFrameRateMeter(meter, 5000 * ms, 70 * ms);
  std::vector<int> updates;  // the frames at which a new count began
  for (int frame = 1; frame <= 250; ++frame) {
    CountFrame(meter, (5000 + 10 * frame) * ms, (70 + frame) * ms);
    if (meter.frames == 0) {
      updates.push_back(frame);
      EXPECT_EQ(meter.text, "FPS: 100.0\nLoad: 10.0%") << "at frame " << frame;
    }
    if (frame < 100) {
      EXPECT_EQ(meter.text, "") << "a figure before the first second, at frame " << frame;
    }
  }
  EXPECT_EQ(updates, (std::vector<int>{100, 200}));
}

}  // namespace
