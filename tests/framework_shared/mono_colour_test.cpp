#include <gtest/gtest.h>

#include "framework_shared/mono_colour.h"

namespace {

TEST(MonoColour, KeepsBlackAndMakesEveryOtherColourWhite) {
  struct Row {
    HackColour colour;
    HackColour expected;
  };
  const Row rows[] = {
      {{0, 0, 0}, {0, 0, 0}},         {{1, 0, 0}, {255, 255, 255}},     {{0, 0, 1}, {255, 255, 255}},
      {{0, 200, 0}, {255, 255, 255}}, {{255, 255, 255}, {255, 255, 255}},
  };
  for (const Row& row : rows) {
    const HackColour mono = MonoColour(row.colour);
    EXPECT_EQ(mono.red, row.expected.red) << int(row.colour.red) << "," << int(row.colour.green) << ","
                                          << int(row.colour.blue);
    EXPECT_EQ(mono.green, row.expected.green);
    EXPECT_EQ(mono.blue, row.expected.blue);
  }
}

}  // namespace
