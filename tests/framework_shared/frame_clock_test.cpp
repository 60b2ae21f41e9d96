#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework_shared/frame_clock.h"

namespace {

TEST(NextDeadline, StaysOnTheGridAndDropsMissedFrames) {
  struct Row {
    const char* what;
    int64_t deadline, now, expected;
  };
  const int64_t p = 10;
  const Row rows[] = {
      {"on time", 100, 100, 110},
      {"early wake-up cannot happen, but keeps the grid", 100, 95, 110},
      {"late by less than a period", 100, 107, 110},
      {"late by exactly a period: that frame is gone", 100, 110, 120},
      {"late by several periods", 100, 135, 140},
      {"late by several periods exactly", 100, 140, 150},
  };
  for (const Row& row : rows) EXPECT_EQ(NextDeadline(row.deadline, row.now, p), row.expected) << row.what;
  // --delay 0: every frame is due as soon as the last one is drawn.
  EXPECT_EQ(NextDeadline(100, 135, 0), 135);
  // A thousand frames that each take 7 of 10 units still end exactly on
  // the thousandth deadline: nothing accumulates.
  int64_t deadline = 0;
  for (int i = 0; i < 1000; ++i) deadline = NextDeadline(deadline, deadline + 7, p);
  EXPECT_EQ(deadline, 10000);
}

TEST(FrameSteps, TakesEveryFrameDueAndDropsABurst) {
  FrameSteps steps(10);
  steps.Start(100);
  struct Row {
    const char* what;
    int64_t now;
    int32_t taken;
    int64_t nextDue;
  };
  const Row rows[] = {
      {"the first frame is due at once", 100, 1, 110},
      {"none is due yet", 105, 0, 110},
      {"the next on time", 110, 1, 120},
      {"late, but only the one", 129, 1, 130},
      {"two due at once", 145, 2, 150},
      {"late by more than the most a picture takes: the rest dropped", 300, FrameSteps::kMostPerPicture, 310},
      {"and the pace goes on from there", 310, 1, 320},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(steps.Take(row.now), row.taken) << row.what;
    EXPECT_EQ(steps.NextDue(), row.nextDue) << row.what;
  }
  steps.Start(1000);
  EXPECT_EQ(steps.Take(1000), 1) << "a new start begins at once";
  FrameSteps unpaced(0);
  unpaced.Start(0);
  EXPECT_EQ(unpaced.Take(0), 1);
  EXPECT_EQ(unpaced.Take(0), 1) << "--delay 0: a frame a picture, as fast as pictures come";
}

// A compositor of a fake clock: it shows a committed picture at its first
// refresh after the commit (none while `asleep` holds) and then sends the
// frame callback, as wlroots does.  The saver draws a picture as soon as
// the callback has come and a frame is due, which takes it `drawCost`.
struct PacedRun {
  int64_t frames = 0;  // the hack's, taken
  int64_t pictures = 0;  // shown
  int64_t callbacks = 0;
  std::vector<int32_t> framesPerPicture;
};

constexpr int64_t kMs = 1000000;
constexpr int64_t kPeriod = 10 * kMs;
constexpr int64_t kRunLength = 12000 * kMs;

PacedRun RunOnCompositor(int64_t refresh, int64_t drawCost, int64_t asleepFrom = -1, int64_t asleepTo = -1) {
  FrameSteps steps(kPeriod);
  steps.Start(0);
  PacedRun run;
  int64_t now = 0;
  while (now < kRunLength) {
    const int32_t taken = steps.Take(now);
    if (taken == 0) {
      now = steps.NextDue();  // the saver's timer
      continue;
    }
    run.frames += taken;
    ++run.pictures;
    run.framesPerPicture.push_back(taken);
    int64_t shown = (now + drawCost + refresh - 1) / refresh * refresh;
    if (shown >= asleepFrom && shown < asleepTo) shown = (asleepTo + refresh - 1) / refresh * refresh;
    ++run.callbacks;
    now = shown;
  }
  return run;
}

// Twelve seconds of frames at 10 ms: 1200 of the hack's frames whatever
// the refresh, and a picture for each where the output shows 100 a second
// or more; never more pictures than the output's refreshes.
TEST(FrameSteps, TheHackKeepsItsPaceAtAnyRefresh) {
  struct Row {
    const char* what;
    int64_t refresh, drawCost;
    int64_t pictures;  // expected, give or take 2
  };
  const Row rows[] = {
      {"60 Hz", 16666667, 2 * kMs, 720},
      {"100 Hz", kPeriod, 2 * kMs, 1200},
      {"a little under 100 Hz, as a headless sway's timer runs", 10100000, 4 * kMs, 1188},
      {"144 Hz: no more pictures than frames", 6944444, 2 * kMs, 1200},
      {"30 Hz", 33333333, 2 * kMs, 360},
      {"100 Hz with a picture that takes longer than a refresh", kPeriod, 12 * kMs, 600},
  };
  for (const Row& row : rows) {
    const PacedRun run = RunOnCompositor(row.refresh, row.drawCost);
    EXPECT_GE(run.frames, 1198) << row.what;
    EXPECT_LE(run.frames, 1201) << row.what;
    EXPECT_NEAR(run.pictures, row.pictures, 2) << row.what;
    EXPECT_EQ(run.callbacks, run.pictures) << row.what;
    for (const int32_t taken : run.framesPerPicture) {
      EXPECT_LE(taken, (row.refresh + row.drawCost + kPeriod - 1) / kPeriod + 1) << row.what;
    }
  }
}

// While the output sleeps no picture is asked for; when it wakes, one
// picture takes the most it may and the pace goes on, with no burst.
TEST(FrameSteps, AnOutputThatSleptDropsWhatItMissed) {
  const PacedRun run = RunOnCompositor(16666667, 2 * kMs, 3000 * kMs, 5000 * kMs);
  size_t woke = 0;
  for (size_t i = 1; i < run.framesPerPicture.size(); ++i) {
    if (run.framesPerPicture[i] == FrameSteps::kMostPerPicture) woke = i;
  }
  ASSERT_GT(woke, 0u) << "no picture after the sleep took the most frames";
  for (size_t i = 0; i < run.framesPerPicture.size(); ++i) {
    if (i == woke) continue;
    EXPECT_LE(run.framesPerPicture[i], 2) << "picture " << i;
  }
  // Two seconds' frames, but the few the waking picture took, are gone.
  EXPECT_NEAR(run.frames, 1000 + FrameSteps::kMostPerPicture, 3);
}

}  // namespace
