#include <gtest/gtest.h>

#include "animation/colours.h"
#include "animation/random.h"
#include "animation/ribbon.h"

namespace {

bool IsBlack(const Segment& s) { return s.red == 0 && s.green == 0 && s.blue == 0; }

}  // namespace

TEST(ClampedColour, EachComponentIsBroughtIntoRangeOnItsOwn) {
  struct Row { int32_t r, g, b; int red, green, blue; };
  const Row rows[] = {
      {0, 0, 0, 0, 0, 0},          {255, 255, 255, 255, 255, 255}, {-1, 128, 256, 0, 128, 255},
      {258, -7, 128, 255, 0, 128}, {INT32_MIN, 1, INT32_MAX, 0, 1, 255}, {0x12, 0x34, 0x56, 0x12, 0x34, 0x56},
  };
  for (const Row& row : rows) {
    const ClampedColour c = ClampColour(row.r, row.g, row.b);
    EXPECT_EQ(c.red, row.red) << row.r << "," << row.g << "," << row.b;
    EXPECT_EQ(c.green, row.green) << row.r << "," << row.g << "," << row.b;
    EXPECT_EQ(c.blue, row.blue) << row.r << "," << row.g << "," << row.b;
  }
}

TEST(ColourSign, RisesUnlessAboveTheDrawAndTiesRise) {
  // After seed 1 the first draw is 41, so r = 41.
  struct Row { int32_t value; int32_t sign; };
  const Row rows[] = {{-50, 1}, {0, 1}, {40, 1}, {41, 1}, {42, -1}, {255, -1}, {256, -1}, {300, -1}};
  for (const Row& row : rows) {
    RandomSeed(1);
    EXPECT_EQ(RandomSign(row.value), row.sign) << row.value;
  }
  for (int i = 0; i < 1000; ++i) {
    EXPECT_EQ(RandomSign(0), 1);
    EXPECT_EQ(RandomSign(256), -1);
  }
}

TEST(ColourInit, HeadStartsAt128OrMoreFromTheFirstThreeDraws) {
  AnimationState state;
  StartRibbon(state, 64, 48, Settings{4, 100, 0, 0, 8}, 1);
  EXPECT_EQ(Head(state).red, 128 + 41 % 128);
  EXPECT_EQ(Head(state).green, 128 + 18467 % 128);
  EXPECT_EQ(Head(state).blue, 128 + 6334 % 128);
  for (uint32_t seed = 0; seed < 200; ++seed) {
    StartRibbon(state, 64, 48, Settings{4, 100, 0, 1, 8}, seed);
    for (int32_t c : {Head(state).red, Head(state).green, Head(state).blue}) {
      EXPECT_GE(c, 128);
      EXPECT_LE(c, 255);
    }
  }
}

TEST(ColourInit, FadeGivesEachPositionItsFractionOfTheHead) {
  AnimationState state;
  StartRibbon(state, 64, 48, Settings{7, 100, 0, 0, 8}, 42);
  const Segment head = Head(state);
  for (int k = 0; k < 7; ++k) {
    EXPECT_EQ(state.trail[k].red, head.red * k / 7) << k;
    EXPECT_EQ(state.trail[k].green, head.green * k / 7) << k;
    EXPECT_EQ(state.trail[k].blue, head.blue * k / 7) << k;
  }
  EXPECT_TRUE(IsBlack(state.trail[0]));
}

TEST(ColourInit, RandomWalkNeighboursDifferByOneStepInOneComponent) {
  for (int32_t change : {1, 8, 64}) {
    AnimationState state;
    StartRibbon(state, 64, 48, Settings{50, 100, 0, 1, change}, static_cast<uint32_t>(change));
    EXPECT_TRUE(IsBlack(state.trail[0]));
    for (int k = 1; k < 50; ++k) {
      const Segment& older = state.trail[k];
      const Segment& newer = state.trail[k + 1];
      const int32_t differences[] = {older.red - newer.red, older.green - newer.green, older.blue - newer.blue};
      int changed = 0;
      for (int32_t d : differences) {
        if (d != 0) {
          ++changed;
          EXPECT_EQ(std::abs(d), change) << "position " << k;
        }
      }
      EXPECT_EQ(changed, 1) << "position " << k;
    }
  }
}

TEST(ColourInit, SingleLineRandomWalkKeepsTheHeadColour) {
  AnimationState state;
  StartRibbon(state, 64, 48, Settings{1, 100, 0, 1, 8}, 1);
  EXPECT_TRUE(IsBlack(state.trail[0]));
  EXPECT_EQ(Head(state).red, 128 + 41 % 128);
  RandomSeed(1);
  EXPECT_EQ(RandomNext(), 41) << "random walk of one line must draw nothing past the head";
}

TEST(ColourDrift, OldestPositionStaysBlackInEveryModeAndStep) {
  for (int32_t mode : {0, 1, 2}) {
    for (int32_t change : {1, 3, 8, 64}) {
      AnimationState state;
      StartRibbon(state, 64, 48, Settings{20, 100, 1, mode, change}, static_cast<uint32_t>(mode * 100 + change));
      for (int frame = 0; frame < 2000; ++frame) {
        AdvanceRibbon(state);
        ASSERT_TRUE(IsBlack(state.trail[0])) << "mode " << mode << " change " << change << " frame " << frame;
      }
    }
  }
}

TEST(ColourDrift, RandomWalkWithStepOneOrTwoNeverMoves) {
  for (int32_t change : {1, 2}) {
    AnimationState state;
    StartRibbon(state, 64, 48, Settings{30, 100, 1, 1, change}, 77);
    const std::vector<Segment> start = state.trail;
    for (int frame = 0; frame < 3000; ++frame) AdvanceRibbon(state);
    for (size_t k = 0; k < start.size(); ++k) {
      EXPECT_EQ(state.trail[k].red, start[k].red) << "change " << change << " position " << k;
      EXPECT_EQ(state.trail[k].green, start[k].green);
      EXPECT_EQ(state.trail[k].blue, start[k].blue);
    }
  }
}

TEST(ColourDrift, RandomWalkWithStepThreeMovesByAtMostOneKeepingOffsets) {
  AnimationState state;
  StartRibbon(state, 64, 48, Settings{30, 100, 1, 1, 3}, 78);
  bool moved = false;
  for (int frame = 0; frame < 500; ++frame) {
    const std::vector<Segment> before = state.trail;
    AdvanceRibbon(state);
    const int32_t shift[] = {Head(state).red - before[30].red, Head(state).green - before[30].green,
                             Head(state).blue - before[30].blue};
    for (int32_t s : shift) {
      ASSERT_LE(std::abs(s), 1);
      if (s != 0) moved = true;
    }
    for (int k = 1; k < 30; ++k) {
      ASSERT_EQ(state.trail[k].red - before[k].red, shift[0]);
      ASSERT_EQ(state.trail[k].green - before[k].green, shift[1]);
      ASSERT_EQ(state.trail[k].blue - before[k].blue, shift[2]);
    }
  }
  EXPECT_TRUE(moved);
}

TEST(ColourDrift, FadeHeadStepsByTheChangeAmountAndMayLeaveTheRange) {
  AnimationState state;
  StartRibbon(state, 64, 48, Settings{10, 100, 1, 0, 8}, 5);
  int32_t lowest = 255, highest = 0;
  for (int frame = 0; frame < 20000; ++frame) {
    const Segment before = Head(state);
    AdvanceRibbon(state);
    const Segment& head = Head(state);
    const int32_t total = std::abs(head.red - before.red) + std::abs(head.green - before.green) +
                          std::abs(head.blue - before.blue);
    ASSERT_EQ(total, 8);
    for (int32_t c : {head.red, head.green, head.blue}) {
      lowest = std::min(lowest, c);
      highest = std::max(highest, c);
      ASSERT_LE(c, 255 + 8);
      ASSERT_GE(c, 1 - 8);
    }
    for (int k = 0; k < 10; ++k) ASSERT_EQ(state.trail[k].red, head.red * k / 10);
  }
  EXPECT_LT(lowest, 128) << "drift wanders down as well as up";
}

TEST(ColourDrift, NoDriftKeepsColoursForTheWholeRun) {
  for (int32_t drift : {0, 2, -1}) {
    AnimationState state;
    StartRibbon(state, 64, 48, Settings{15, 100, drift, 1, 8}, 12);
    const std::vector<Segment> start = state.trail;
    for (int frame = 0; frame < 300; ++frame) AdvanceRibbon(state);
    for (size_t k = 0; k < start.size(); ++k) EXPECT_EQ(state.trail[k].green, start[k].green);
  }
}

// The direction of each drift comes from the head's own component: with the
// generator seeded by 1 the first frame draws 41 (blue), 18467 (the sign's
// draw, 18467 % 256 = 35) and 6334 (6334 % 64 = 62, a shift of 31); the
// second draws 26500 (green), 19169 (19169 % 256 = 225) and 15724
// (15724 % 64 = 44, a shift of 22).  Segment 1 is given components on the
// other side of each draw from the head's, so a sign taken from any segment
// but the head moves the ribbon the wrong way.
TEST(ColourDrift, RandomWalkTakesEachStepsDirectionFromTheHead) {
  struct Row { int32_t headBlue, headGreen, blueShift, greenShift; };
  const Row rows[] = {
      {200, 100, -31, +22}, {36, 226, -31, -22}, {35, 225, +31, +22},
      {0, 255, +31, -22},   {-5, 300, +31, -22}, {300, -4, -31, +22},
  };
  for (const Row& row : rows) {
    std::vector<Segment> trail;
    const TrailColours state{trail, 3, 1, 64, nullptr};  // the random walk, from the process-wide sequence
    const int32_t olderBlue = row.headBlue <= 35 ? 250 : 0;
    const int32_t olderGreen = row.headGreen <= 225 ? 250 : 0;
    state.trail = {{0, 0, 0, 0, 0, 0, 0},
                   {0, 0, 0, 0, 90, olderGreen, olderBlue},
                   {0, 0, 0, 0, 120, 140, 160},
                   {0, 0, 0, 0, 150, row.headGreen, row.headBlue}};
    const std::vector<Segment> start = state.trail;
    RandomSeed(1);
    DriftColours(state);
    DriftColours(state);
    EXPECT_TRUE(IsBlack(state.trail[0])) << "head blue " << row.headBlue;
    for (int k = 1; k <= 3; ++k) {
      EXPECT_EQ(state.trail[k].red, start[k].red) << "head blue " << row.headBlue << ", position " << k;
      EXPECT_EQ(state.trail[k].blue, start[k].blue + row.blueShift) << "head blue " << row.headBlue << ", position " << k;
      EXPECT_EQ(state.trail[k].green, start[k].green + row.greenShift)
          << "head green " << row.headGreen << ", position " << k;
    }
  }
}
