#include <gtest/gtest.h>

#include "wayland/pointer_travel.h"

namespace {

TEST(PointerTravelRule, EndsBeyondFourPixelsFromTheFirstPosition) {
  struct Row {
    const char* what;
    std::vector<std::pair<double, double>> positions;
    bool ends;
  };
  const Row rows[] = {
      {"the first position alone", {{500, 300}}, false},
      {"four pixels across", {{10, 10}, {14, 10}}, false},
      {"four pixels by both axes", {{10, 10}, {8, 12}}, false},
      {"five pixels across", {{10, 10}, {15, 10}}, true},
      {"five pixels by both axes", {{10, 10}, {13, 8}}, true},
      {"a fraction past four", {{10, 10}, {10, 14.25}}, true},
      {"jitter back and forth", {{10, 10}, {13, 10}, {7, 10}, {10, 13}, {10, 7}}, false},
      {"travel is from the first, not the last", {{10, 10}, {13, 10}, {16, 10}}, true},
  };
  for (const Row& row : rows) {
    PointerTravel travel;
    bool ended = false;
    for (const auto& p : row.positions) ended = travel.Moved(p.first, p.second) || ended;
    EXPECT_EQ(ended, row.ends) << row.what;
  }
}

}  // namespace
