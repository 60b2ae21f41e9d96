#include <gtest/gtest.h>

#include "animation/random.h"
#include "animation/ribbon.h"

namespace {

// Whether a frame drew random numbers: reseed before it, and see whether the
// generator still gives seed 1's first value afterwards.
bool FrameDraws(AnimationState& state) {
  RandomSeed(1);
  AdvanceRibbon(state);
  return RandomNext() != 41;
}

}  // namespace

TEST(RibbonTables, Fineness900EntriesAreTheKnownOnes) {
  AnimationState state;
  StartRibbon(state, 640, 480, Settings{150, 900, 0, 0, 8}, 7);
  ASSERT_EQ(state.sineTable.size(), 900u);
  struct Row { const char* what; const std::vector<int32_t>& table; int index; int32_t value; };
  const Row rows[] = {
      {"sin 75", state.sineTable, 75, 512},       {"cos 150", state.cosineTable, 150, 511},
      {"cos 300", state.cosineTable, 300, -512},  {"sin 225", state.sineTable, 225, 1024},
      {"cos 225", state.cosineTable, 225, 0},     {"sin 450", state.sineTable, 450, 0},
      {"cos 450", state.cosineTable, 450, -1024}, {"sin 0", state.sineTable, 0, 0},
      {"cos 0", state.cosineTable, 0, 1024},
  };
  for (const Row& row : rows) EXPECT_EQ(row.table[row.index], row.value) << row.what;
}

TEST(RibbonTables, TruncationTowardZeroNotFloor) {
  // Flooring would make every negative non-integral entry one smaller; the
  // second half of the sine table must never be below −1024 nor hit it early.
  AnimationState state;
  StartRibbon(state, 640, 480, Settings{10, 900, 0, 0, 8}, 1);
  int negatives = 0;
  for (int i = 451; i < 900; ++i) {
    if (state.sineTable[i] < 0) ++negatives;
    EXPECT_GE(state.sineTable[i], -1024);
  }
  EXPECT_EQ(state.sineTable[675], -1024);
  EXPECT_EQ(state.sineTable[674], -1023);
  EXPECT_EQ(negatives, 449);
}

TEST(RibbonSchedule, Fineness100RedrawsBAtFrame67AndRepeatsEvery101Frames) {
  AnimationState state;
  StartRibbon(state, 200, 100, Settings{5, 100, 0, 0, 8}, 3);
  EXPECT_EQ(state.phaseOffset, 33);
  std::vector<int> drawingFrames;
  for (int frame = 0; frame < 303; ++frame) {
    if (FrameDraws(state)) drawingFrames.push_back(frame);
  }
  EXPECT_EQ(drawingFrames, (std::vector<int>{0, 67, 101, 168, 202, 269}));
}

TEST(RibbonSchedule, MultipliersComeFromTheDrawsInOrder) {
  AnimationState state;
  StartRibbon(state, 200, 100, Settings{5, 100, 0, 0, 8}, 1);
  RandomSeed(1);  // draws 41, 18467: multipliers 2 and 3
  AdvanceRibbon(state);
  EXPECT_EQ(state.multiplierAX, 41 % 5 + 1);
  EXPECT_EQ(state.multiplierAY, 18467 % 5 + 1);
  EXPECT_EQ(state.multiplierBX, 1);
  EXPECT_EQ(state.multiplierBY, 1);
}

TEST(RibbonMotion, EndPointsChangeFrequencyAtTheBottomCentre) {
  for (int32_t fineness : {100, 101, 900, 4999}) {
    AnimationState state;
    StartRibbon(state, 640, 481, Settings{3, fineness, 0, 0, 8}, static_cast<uint32_t>(fineness));
    const int32_t t = fineness;
    const int32_t bottom = 2 * state.centreY;
    for (int cycle = 0; cycle < 2; ++cycle) {
      for (int32_t frame = 0; frame <= t; ++frame) {
        AdvanceRibbon(state);
        const Segment& head = Head(state);
        if (frame == 0 || frame == t) {
          EXPECT_EQ(head.x1, state.centreX) << "fineness " << fineness << " frame " << frame;
          EXPECT_EQ(head.y1, bottom) << "fineness " << fineness << " frame " << frame;
        }
        if (frame == t - state.phaseOffset) {
          EXPECT_EQ(head.x2, state.centreX) << "fineness " << fineness << " frame " << frame;
          EXPECT_EQ(head.y2, bottom) << "fineness " << fineness << " frame " << frame;
        }
      }
    }
  }
}

TEST(RibbonMotion, HeadStandsStillForOneFramePerCycle) {
  AnimationState state;
  StartRibbon(state, 320, 240, Settings{4, 100, 0, 0, 8}, 11);
  int stills = 0;
  Segment previous = Head(state);
  for (int frame = 0; frame < 101 * 3; ++frame) {
    AdvanceRibbon(state);
    const Segment& head = Head(state);
    const bool still = head.x1 == previous.x1 && head.y1 == previous.y1 && head.x2 == previous.x2 &&
                       head.y2 == previous.y2;
    if (still) {
      ++stills;
      EXPECT_EQ(state.frameCounter, 1) << "the repeat is the frame after t = T, that is t = 0";
    }
    previous = head;
  }
  EXPECT_EQ(stills, 2);  // the first cycle's start has no earlier head to repeat
}

TEST(RibbonMotion, TrailShiftsOnePlaceEachFrameAndStartsAtOrigin) {
  AnimationState state;
  StartRibbon(state, 300, 200, Settings{3, 100, 0, 0, 8}, 5);
  AdvanceRibbon(state);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(state.trail[k].x1, 0);
    EXPECT_EQ(state.trail[k].y2, 0);
  }
  std::vector<Segment> heads;
  for (int i = 0; i < 10; ++i) {
    heads.push_back(Head(state));
    AdvanceRibbon(state);
  }
  // After the loop the head is the 11th position; trail[3 - j] is the head of j frames ago.
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(state.trail[3 - j].x1, heads[10 - j].x1);
    EXPECT_EQ(state.trail[3 - j].y1, heads[10 - j].y1);
    EXPECT_EQ(state.trail[3 - j].x2, heads[10 - j].x2);
    EXPECT_EQ(state.trail[3 - j].y2, heads[10 - j].y2);
  }
}

TEST(RibbonGeometry, OddSizesRoundTheCentreDownAndStayInside) {
  for (auto [width, height] : {std::pair{101, 75}, std::pair{1, 1}, std::pair{152, 112}, std::pair{1919, 1079}}) {
    AnimationState state;
    StartRibbon(state, width, height, Settings{2, 100, 0, 0, 8}, static_cast<uint32_t>(width));
    EXPECT_EQ(state.centreX, width / 2);
    EXPECT_EQ(state.centreY, height / 2);
    for (int frame = 0; frame < 500; ++frame) {
      AdvanceRibbon(state);
      const Segment& h = Head(state);
      for (int32_t x : {h.x1, h.x2}) {
        ASSERT_GE(x, 0);
        ASSERT_LE(x, 2 * state.centreX);
      }
      for (int32_t y : {h.y1, h.y2}) {
        ASSERT_GE(y, 0);
        ASSERT_LE(y, 2 * state.centreY);
      }
    }
  }
}

TEST(RibbonGeometry, FirstCycleEndPointBRunsTheInscribedEllipse) {
  AnimationState state;
  StartRibbon(state, 400, 200, Settings{2, 900, 0, 0, 8}, 9);
  AdvanceRibbon(state);
  // t = 0: B at sample phaseOffset = 300 with both multipliers 1.
  EXPECT_EQ(Head(state).x2, 200 + (state.sineTable[300] * 200) / 1024);
  EXPECT_EQ(Head(state).y2, 100 + (-512 * 100) / 1024);  // cos 300 is −512: a quarter up
  EXPECT_EQ(Head(state).y2, 50);
}

TEST(RibbonGeometry, NegativeProductsDivideTowardZero) {
  // A 202 × 202 client area: both centres are 101, so a table value times the
  // centre is never a multiple of 1024 for these entries, and a negative one
  // divided toward zero lands one pixel nearer the centre than flooring does.
  // Seed 1 draws 41, 18467, 6334 for the head's colour, then 26500 and 19169:
  // A's multipliers 26500 % 5 + 1 = 1 and 19169 % 5 + 1 = 5.  B's stay 1
  // until frame 600.
  struct Row { const char* what; uint32_t seed; int frame; int32_t Segment::*coordinate; int32_t expected; };
  const Row rows[] = {
      // cos 300 = −512: 101 + (−51712 / 1024 = −50.5 → −50)
      {"B's y at frame 0", 1, 0, &Segment::y2, 51},
      // sin 674 = −1023: 101 + (−103323 / 1024 = −100.9 → −100)
      {"B's x at frame 374", 1, 374, &Segment::x2, 1},
      // A's y samples cos at 5 × 60 = 300
      {"A's y at frame 60", 1, 60, &Segment::y1, 51},
      // A's x samples sin at 1 × 674
      {"A's x at frame 674", 1, 674, &Segment::x1, 1},
  };
  for (const Row& row : rows) {
    AnimationState state;
    StartRibbon(state, 202, 202, Settings{3, 900, 0, 0, 8}, row.seed);
    for (int frame = 0; frame <= row.frame; ++frame) AdvanceRibbon(state);
    EXPECT_EQ(Head(state).*row.coordinate, row.expected) << row.what;
  }
}

TEST(RibbonSettings, HandEditedValuesAreClampedForTheRunOnly) {
  struct Row { Settings stored; int32_t lineCount, fineness, changeAmount; };
  const Row rows[] = {
      {Settings{-5, 900, 0, 0, 8}, 1, 900, 8},
      {Settings{0, 900, 0, 0, 8}, 1, 900, 8},
      {Settings{2147483647, 900, 0, 0, 8}, 999, 900, 8},
      {Settings{150, 0, 0, 0, 8}, 150, 100, 8},
      {Settings{150, -1, 0, 0, 8}, 150, 100, 8},
      {Settings{150, 5000, 0, 0, 8}, 150, 4999, 8},
      {Settings{150, 2147483647, 0, 0, 8}, 150, 4999, 8},
      {Settings{150, 900, 1, 1, 0}, 150, 900, 1},
      {Settings{150, 900, 1, 1, -3}, 150, 900, 1},
      {Settings{150, 900, 1, 1, 65}, 150, 900, 64},
      {Settings{999, 4999, 1, 1, 64}, 999, 4999, 64},
  };
  for (const Row& row : rows) {
    AnimationState state;
    StartRibbon(state, 64, 48, row.stored, 1);
    EXPECT_EQ(state.settings.lineCount, row.lineCount);
    EXPECT_EQ(state.settings.fineness, row.fineness);
    EXPECT_EQ(state.settings.changeAmount, row.changeAmount);
    EXPECT_EQ(state.trail.size(), static_cast<size_t>(row.lineCount) + 1);
    EXPECT_EQ(state.sineTable.size(), static_cast<size_t>(row.fineness));
    for (int frame = 0; frame < 20; ++frame) AdvanceRibbon(state);
  }
}

TEST(RibbonSettings, ModesAreUsedAsStored) {
  AnimationState state;
  StartRibbon(state, 64, 48, Settings{10, 100, 2, 2, 8}, 1);
  EXPECT_EQ(state.settings.headColourDrift, 2);
  EXPECT_EQ(state.settings.tailColourMode, 2);
}
