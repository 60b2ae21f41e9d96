#include "animation/monitor_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/monitor_areas.h"
#include "animation/random.h"

namespace {

// Two monitors of different sizes side by side, the left one the main one,
// as the virtual screen of 2304 × 1024 they make: nothing lies below the
// right one.
const std::vector<Area> kTwoMonitors{{0, 0, 1280, 1024}, {1280, 0, 2304, 768}};

std::string Show(const std::vector<Area>& areas) {
  std::string text;
  for (const Area& a : areas) {
    text += "(" + std::to_string(a.left) + "," + std::to_string(a.top) + ")-(" + std::to_string(a.right) + "," +
            std::to_string(a.bottom) + ") ";
  }
  return text;
}

// A ribbon on each area, started as every front end starts them.
struct PlacedRibbon {
  Area area;
  AnimationState state;
};

std::vector<PlacedRibbon> StartRibbons(const std::vector<Area>& areas, const Settings& stored, uint32_t seed) {
  std::vector<PlacedRibbon> ribbons(areas.size());
  for (size_t i = 0; i < areas.size(); ++i) {
    ribbons[i].area = areas[i];
    StartRibbonAmong(ribbons[i].state, areas[i].Width(), areas[i].Height(), stored, seed, i, areas.size());
  }
  return ribbons;
}

void AdvanceRibbons(std::vector<PlacedRibbon>& ribbons) {
  for (PlacedRibbon& ribbon : ribbons) AdvanceRibbon(ribbon.state);
}

bool Same(const std::vector<Area>& a, const std::vector<Area>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].left != b[i].left || a[i].top != b[i].top || a[i].right != b[i].right || a[i].bottom != b[i].bottom) {
      return false;
    }
  }
  return true;
}

}  // namespace

TEST(RibbonAreas, EachModeOnTwoMonitors) {
  struct Row {
    const char* what;
    int32_t mode;
    std::vector<Area> monitors;
    size_t primary;
    std::vector<Area> expected;
  };
  const std::vector<Area> whole{{0, 0, 2304, 1024}};
  const Row rows[] = {
      {"one over all", 0, kTwoMonitors, 0, whole},
      {"one per monitor", 1, kTwoMonitors, 0, kTwoMonitors},
      {"the main one only", 2, kTwoMonitors, 0, {{0, 0, 1280, 1024}}},
      {"the main one on the right", 2, kTwoMonitors, 1, {{1280, 0, 2304, 768}}},
      {"a value that is no mode is one over all", 3, kTwoMonitors, 0, whole},
      {"a negative one too", -1, kTwoMonitors, 0, whole},
      {"no monitors known", 1, {}, 0, whole},
      {"no main monitor known", 2, kTwoMonitors, 7, whole},
      {"a monitor reaching past the window is cut to it", 1, {{-100, -50, 1280, 1024}, {1280, 0, 9000, 768}}, 0,
       kTwoMonitors},
      {"a monitor outside the window has none", 1, {{0, 0, 1280, 1024}, {5000, 0, 6000, 768}, {1280, 0, 2304, 768}},
       0, kTwoMonitors},
      {"the main one outside the window", 2, {{5000, 0, 6000, 768}}, 0, whole},
  };
  for (const Row& row : rows) {
    const std::vector<Area> got = RibbonAreas(row.mode, 2304, 1024, row.monitors, row.primary);
    EXPECT_TRUE(Same(got, row.expected)) << row.what << ": got " << Show(got) << "expected " << Show(row.expected);
  }
}

TEST(StartRibbonAmong, OneRibbonIsTodaysPictureFromTheProcessSequence) {
  // The same numbers as a ribbon started alone over the whole window.
  const Settings stored{40, 300, 1, 1, 8};
  AnimationState alone;
  StartRibbon(alone, 2304, 1024, stored, 1234);
  std::vector<AnimationState> expected;
  for (int frame = 0; frame < 700; ++frame) {
    AdvanceRibbon(alone);
    expected.push_back(alone);
  }
  std::vector<PlacedRibbon> ribbons = StartRibbons(RibbonAreas(0, 2304, 1024, kTwoMonitors, 0), stored, 1234);
  ASSERT_EQ(ribbons.size(), 1u);
  EXPECT_FALSE(ribbons[0].state.ownSequence);
  EXPECT_EQ(ribbons[0].state.centreX, 1152);
  EXPECT_EQ(ribbons[0].state.centreY, 512);
  for (int frame = 0; frame < 700; ++frame) {
    AdvanceRibbons(ribbons);
    const Segment& head = Head(ribbons[0].state);
    const Segment& want = Head(expected[frame]);
    ASSERT_TRUE(head.x1 == want.x1 && head.y1 == want.y1 && head.x2 == want.x2 && head.y2 == want.y2 &&
                head.red == want.red && head.green == want.green && head.blue == want.blue)
        << "frame " << frame;
  }
}

TEST(StartRibbonAmong, EachMonitorsRibbonHasItsOwnSizeAndCentre) {
  std::vector<PlacedRibbon> ribbons = StartRibbons(RibbonAreas(1, 2304, 1024, kTwoMonitors, 0), Settings{}, 99);
  ASSERT_EQ(ribbons.size(), 2u);
  EXPECT_EQ(ribbons[0].state.centreX, 640);
  EXPECT_EQ(ribbons[0].state.centreY, 512);
  EXPECT_EQ(ribbons[1].state.centreX, 512);
  EXPECT_EQ(ribbons[1].state.centreY, 384);
  EXPECT_EQ(ribbons[1].area.left, 1280);
  for (int frame = 0; frame < 2000; ++frame) {
    AdvanceRibbons(ribbons);
    for (const PlacedRibbon& ribbon : ribbons) {
      const Segment& head = Head(ribbon.state);
      // A ribbon spans 0 … 2 × centre of its own area, which is its width
      // or one less: no more than one pixel past its right or bottom edge.
      for (int32_t x : {head.x1, head.x2}) {
        ASSERT_GE(x, 0);
        ASSERT_LE(x, ribbon.area.Width()) << "frame " << frame;
      }
      for (int32_t y : {head.y1, head.y2}) {
        ASSERT_GE(y, 0);
        ASSERT_LE(y, ribbon.area.Height()) << "frame " << frame;
      }
    }
  }
}

TEST(StartRibbonAmong, SideBySideRibbonsNeverMoveInStepAndLeaveTheProcessSequenceAlone) {
  // Two monitors of the same size: only their sequences tell them apart.
  const std::vector<Area> twins{{0, 0, 800, 600}, {800, 0, 1600, 600}};
  for (uint32_t seed : {0u, 1u, 2u, 1766200000u, 0xFFFFFFFFu}) {
    RandomSeed(1);
    std::vector<PlacedRibbon> ribbons = StartRibbons(RibbonAreas(1, 1600, 600, twins, 0), Settings{20, 100, 1, 1, 8}, seed);
    ASSERT_EQ(ribbons.size(), 2u);
    EXPECT_TRUE(ribbons[0].state.ownSequence);
    EXPECT_TRUE(ribbons[1].state.ownSequence);
    int differingFrames = 0, differingMultipliers = 0;
    for (int frame = 0; frame < 1010; ++frame) {
      AdvanceRibbons(ribbons);
      const Segment& a = Head(ribbons[0].state);
      const Segment& b = Head(ribbons[1].state);
      differingFrames += a.x1 != b.x1 || a.y1 != b.y1 || a.x2 != b.x2 || a.y2 != b.y2 || a.red != b.red;
      const AnimationState& p = ribbons[0].state;
      const AnimationState& q = ribbons[1].state;
      differingMultipliers += p.multiplierAX != q.multiplierAX || p.multiplierAY != q.multiplierAY ||
                              p.multiplierBX != q.multiplierBX || p.multiplierBY != q.multiplierBY;
    }
    EXPECT_GT(differingFrames, 900) << "seed " << seed;
    EXPECT_GT(differingMultipliers, 500) << "seed " << seed;
    EXPECT_EQ(RandomNext(), 41) << "seed " << seed << ": the process-wide sequence was drawn from";
  }
}

TEST(RibbonSeed, NeighbouringIndicesAndSeedsGiveUnrelatedSeeds) {
  std::vector<uint32_t> seen;
  for (uint32_t seed = 1766200000u; seed < 1766200010u; ++seed) {
    for (size_t index = 0; index < 4; ++index) seen.push_back(RibbonSeed(seed, index));
  }
  for (size_t i = 0; i < seen.size(); ++i) {
    for (size_t j = 0; j < i; ++j) EXPECT_NE(seen[i], seen[j]) << i << " and " << j;
  }
  // Not merely an offset: the first draws of neighbours differ.
  RandomGenerator a, b;
  RandomSeed(a, RibbonSeed(5, 0));
  RandomSeed(b, RibbonSeed(5, 1));
  int same = 0;
  for (int i = 0; i < 100; ++i) same += RandomNext(a) % 5 == RandomNext(b) % 5;
  EXPECT_LT(same, 40);
}

TEST(RandomGenerator, AGeneratorOfItsOwnGivesTheSameNumbersAsTheProcessOne) {
  RandomGenerator own;
  RandomSeed(own, 1);
  EXPECT_EQ(RandomNext(own), 41);
  EXPECT_EQ(RandomNext(own), 18467);
  EXPECT_EQ(RandomNext(own), 6334);
  RandomSeed(7);
  RandomSeed(own, 7);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(RandomNext(own), RandomNext()) << i;
}
