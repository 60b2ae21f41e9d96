#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "animation/random.h"
#include "animation/ribbon_seeds.h"

namespace {

TEST(RunSeed, CopiesStartedInOneSecondDiffer) {
  // XScreenSaver starts one copy per monitor together; the process ids lie
  // close together.
  const int64_t second = 1766200000;
  std::vector<uint32_t> seeds;
  for (int64_t pid = 4000; pid < 4064; ++pid) seeds.push_back(RunSeed(second, pid));
  for (int64_t pid = 4000; pid < 4064; ++pid) seeds.push_back(RunSeed(second + 1, pid));
  std::sort(seeds.begin(), seeds.end());
  EXPECT_EQ(std::adjacent_find(seeds.begin(), seeds.end()), seeds.end()) << "two starts got the same seed";
  // Neighbouring ids give first draws far apart, not a few units.
  RandomSeed(RunSeed(second, 4000));
  const int32_t a = RandomNext();
  RandomSeed(RunSeed(second, 4001));
  const int32_t b = RandomNext();
  EXPECT_GT(std::abs(a - b), 64) << a << " and " << b;
}

}  // namespace
