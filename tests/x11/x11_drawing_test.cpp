// GoogleTest first: Xlib defines None and Bool as macros.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include "x11/x11_drawing.h"

namespace {

Visual MakeVisual(int visualClass, unsigned long red, unsigned long green, unsigned long blue) {
  Visual visual{};
  visual.c_class = visualClass;
  visual.red_mask = red;
  visual.green_mask = green;
  visual.blue_mask = blue;
  return visual;
}

TEST(PixelFormat, TrueColorVisualsOfEveryCommonLayout) {
  struct Row {
    const char* what;
    Visual visual;
    int depth;
    HackColour colour;
    unsigned long expected;
  };
  const Row rows[] = {
      {"24-bit RGB, red high", MakeVisual(TrueColor, 0xff0000, 0xff00, 0xff), 24, {0x11, 0x22, 0x33}, 0x112233},
      {"24-bit BGR", MakeVisual(TrueColor, 0xff, 0xff00, 0xff0000), 24, {0x11, 0x22, 0x33}, 0x332211},
      {"32-bit with alpha is opaque", MakeVisual(TrueColor, 0xff0000, 0xff00, 0xff), 32, {0, 0, 0}, 0xff000000},
      {"16-bit 565 keeps the top bits", MakeVisual(TrueColor, 0xf800, 0x07e0, 0x001f), 16, {0xff, 0xff, 0xff}, 0xffff},
      {"16-bit 565 of a mid grey", MakeVisual(TrueColor, 0xf800, 0x07e0, 0x001f), 16, {0x80, 0x80, 0x80},
       (0x10ul << 11) | (0x20ul << 5) | 0x10ul},
      {"30-bit deep colour widens", MakeVisual(TrueColor, 0x3ff00000, 0xffc00, 0x3ff), 30, {0xff, 0, 0},
       0xffull << 22},
      // A broken server may give a component no bits at all.
      {"no red bits", MakeVisual(TrueColor, 0, 0xff00, 0xff), 16, {0xff, 0x22, 0x33}, 0x2233},
  };
  for (const Row& row : rows) {
    PixelFormat format;
    ASSERT_TRUE(MakePixelFormat(&row.visual, row.depth, format)) << row.what;
    EXPECT_EQ(PixelOf(format, row.colour), row.expected) << row.what;
  }
  PixelFormat format;
  const Visual indexed = MakeVisual(PseudoColor, 0, 0, 0);
  EXPECT_FALSE(MakePixelFormat(&indexed, 8, format));
}

}  // namespace
