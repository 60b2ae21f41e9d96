#include <gtest/gtest.h>

#include "animation/random.h"

TEST(Random, FirstDrawsAfterSeedOneAreTheClassicRunTimeValues) {
  RandomSeed(1);
  EXPECT_EQ(RandomNext(), 41);
  EXPECT_EQ(RandomNext(), 18467);
  EXPECT_EQ(RandomNext(), 6334);
}

TEST(Random, DrawsStayWithinFifteenBitsAndReseedingRepeats) {
  RandomSeed(0xDEADBEEF);
  int32_t first[100];
  for (int32_t& v : first) {
    v = RandomNext();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, kRandomMax);
  }
  RandomSeed(0xDEADBEEF);
  for (int32_t v : first) EXPECT_EQ(RandomNext(), v);
}
