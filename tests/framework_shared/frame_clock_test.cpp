#include <gtest/gtest.h>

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

}  // namespace
