#include <gtest/gtest.h>

#include "animation/colour_ref.h"

TEST(ColourRef, ClampsEachComponentAndPacksRedLow) {
  struct Row { int32_t r, g, b; uint32_t expected; };
  const Row rows[] = {
      {0, 0, 0, 0x000000},       {255, 0, 0, 0x0000FF},       {0, 255, 0, 0x00FF00},
      {0, 0, 255, 0xFF0000},     {258, -7, 128, 0x8000FF},    {-1, 256, 1000, 0xFFFF00},
      {0x12, 0x34, 0x56, 0x563412},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ToColorRef(row.r, row.g, row.b), row.expected) << row.r << "," << row.g << "," << row.b;
  }
}
