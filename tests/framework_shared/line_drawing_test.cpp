#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "framework_shared/line_drawing.h"

namespace {

using Pixel = std::pair<int32_t, int32_t>;  // x, y

constexpr int32_t kWidth = 12;
constexpr int32_t kHeight = 10;
constexpr int32_t kStride = 16;  // four pixels of padding after each row
constexpr uint32_t kBackground = 0x00000000u;
constexpr uint32_t kPadding = 0x5a5a5a5au;
constexpr uint32_t kInk = XrgbPixel(0x12, 0x34, 0x56);

struct Canvas {
  std::vector<uint32_t> memory = std::vector<uint32_t>(kStride * kHeight, kPadding);
  PixelBuffer buffer{memory.data(), kWidth, kHeight, kStride};
  Canvas() { FillBuffer(buffer, kBackground); }

  std::set<Pixel> Inked() const {
    std::set<Pixel> inked;
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        if (memory[y * kStride + x] != kBackground) inked.insert({x, y});
      }
    }
    return inked;
  }
  bool PaddingUntouched() const {
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = kWidth; x < kStride; ++x) {
        if (memory[y * kStride + x] != kPadding) return false;
      }
    }
    return true;
  }
};

DamageBox BoxAround(const std::set<Pixel>& pixels) {
  DamageBox box;
  for (const Pixel& p : pixels) AddDamage(box, DamageBox{p.first, p.second, p.first + 1, p.second + 1});
  return box;
}

struct LineCase {
  const char* what;
  int32_t x1, y1, x2, y2;
  std::vector<Pixel> expected;  // worked out by hand, end pixel left out
};

// Ties (an exact line through a pixel boundary) go to the smaller
// coordinate, whichever way the line runs, as GDI's Polyline breaks them.
const LineCase kLines[] = {
    {"horizontal, rightwards", 1, 2, 5, 2, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
    {"horizontal, leftwards", 5, 2, 1, 2, {{5, 2}, {4, 2}, {3, 2}, {2, 2}}},
    {"vertical, downwards", 3, 1, 3, 4, {{3, 1}, {3, 2}, {3, 3}}},
    {"vertical, upwards", 3, 4, 3, 1, {{3, 4}, {3, 3}, {3, 2}}},
    {"diagonal, down and right", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
    {"diagonal, up and left", 3, 3, 0, 0, {{3, 3}, {2, 2}, {1, 1}}},
    {"diagonal, up and right", 0, 3, 3, 0, {{0, 3}, {1, 2}, {2, 1}}},
    {"diagonal, down and left", 3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}}},
    // y = x/4: 0, .25, .5 (tie: 0), .75
    {"shallow, right and down", 0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 1}}},
    {"shallow, left and up", 4, 1, 0, 0, {{4, 1}, {3, 1}, {2, 0}, {1, 0}}},
    {"shallow, right and up", 0, 1, 4, 0, {{0, 1}, {1, 1}, {2, 0}, {3, 0}}},
    {"shallow, left and down", 4, 0, 0, 1, {{4, 0}, {3, 0}, {2, 0}, {1, 1}}},
    {"steep, down and right", 0, 0, 1, 4, {{0, 0}, {0, 1}, {0, 2}, {1, 3}}},
    {"steep, up and left", 1, 4, 0, 0, {{1, 4}, {1, 3}, {0, 2}, {0, 1}}},
    {"steep, down and left", 1, 0, 0, 4, {{1, 0}, {1, 1}, {0, 2}, {0, 3}}},
    {"steep, up and right", 0, 4, 1, 0, {{0, 4}, {0, 3}, {0, 2}, {1, 1}}},
    // y = 0.4 x: 0, .4, .8, 1.2, 1.6
    {"shallow without ties", 0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
    // x = 2 + (y − 1)/3 for y = 1 … 6: 2, 2.33, 2.67, 3, 3.33, 3.67
    {"steep without ties", 2, 1, 4, 7, {{2, 1}, {2, 2}, {3, 3}, {3, 4}, {3, 5}, {4, 6}}},
    {"starts left of the buffer", -2, 1, 3, 1, {{0, 1}, {1, 1}, {2, 1}}},
    {"ends right of the buffer", 9, 5, 15, 5, {{9, 5}, {10, 5}, {11, 5}}},
    {"ends on the right edge, outside", 8, 3, 12, 3, {{8, 3}, {9, 3}, {10, 3}, {11, 3}}},
    {"enters at the top left corner", -2, -2, 2, 2, {{0, 0}, {1, 1}}},
    {"leaves through the bottom", 0, 8, 4, 12, {{0, 8}, {1, 9}}},
    {"starts below, comes up", 5, 13, 5, 7, {{5, 9}, {5, 8}}},
    {"wholly above and left", -5, -5, -1, -1, {}},
    {"wholly to the right", 13, 0, 20, 5, {}},
    {"passes outside the corner", -3, 2, 2, -3, {}},
    {"zero length", 4, 4, 4, 4, {}},
    {"zero length outside", -4, 40, -4, 40, {}},
    {"the widest horizontal", INT32_MIN, 5, INT32_MAX, 5,
     {{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}, {10, 5}, {11, 5}}},
    {"the tallest vertical", 0, INT32_MAX, 0, INT32_MIN,
     {{0, 9}, {0, 8}, {0, 7}, {0, 6}, {0, 5}, {0, 4}, {0, 3}, {0, 2}, {0, 1}, {0, 0}}},
    // Half-way (y = 0.5) falls just before x = 0: the whole visible part is
    // at y = 1.
    {"the widest slope, one pixel high", INT32_MIN, 0, INT32_MAX, 1,
     {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}}},
    {"the longest diagonal", INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX,
     {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}}},
    // x = (y − y1) / (2^32 − 10) runs from 0 to 1 over every row there is,
    // and is exactly one half at y = 4: a tie, which goes to x = 0.
    {"the tallest steep line, a tie in row 4", 0, INT32_MIN + 9, 1, INT32_MAX,
     {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, {1, 9}}},
    {"the same, drawn upwards", 1, INT32_MAX, 0, INT32_MIN + 9,
     {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, {1, 9}}},
};

TEST(LineDrawing, HandWorkedLinesDrawTheirPixelsAndDamageTheirBox) {
  for (const LineCase& line : kLines) {
    Canvas canvas;
    const DamageBox damage = DrawLine(canvas.buffer, line.x1, line.y1, line.x2, line.y2, kInk);
    const std::set<Pixel> expected(line.expected.begin(), line.expected.end());
    EXPECT_EQ(canvas.Inked(), expected) << line.what;
    EXPECT_TRUE(canvas.PaddingUntouched()) << line.what;
    const DamageBox box = BoxAround(expected);
    EXPECT_EQ(damage.Empty(), box.Empty()) << line.what;
    if (!box.Empty()) {
      EXPECT_EQ((std::vector<int32_t>{damage.left, damage.top, damage.right, damage.bottom}),
                (std::vector<int32_t>{box.left, box.top, box.right, box.bottom}))
          << line.what;
    }
  }
}

TEST(LineDrawing, PixelsTakeTheColourGiven) {
  Canvas canvas;
  DrawLine(canvas.buffer, 0, 0, 3, 0, kInk);
  DrawLine(canvas.buffer, 1, 0, 2, 0, XrgbPixel(1, 2, 3));
  EXPECT_EQ(canvas.memory[0], kInk);
  EXPECT_EQ(canvas.memory[1], XrgbPixel(1, 2, 3));
  EXPECT_EQ(canvas.memory[2], kInk);
  EXPECT_EQ(XrgbPixel(0x12, 0x34, 0x56), 0xff123456u);
}

// The pixel nearest the exact line at each step of the major axis, found by
// exact rational arithmetic, one pixel at a time.
std::set<Pixel> ReferenceLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  std::set<Pixel> pixels;
  const int64_t dx = int64_t{x2} - x1;
  const int64_t dy = int64_t{y2} - y1;
  const bool shallow = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  const int64_t steps = shallow ? (dx < 0 ? -dx : dx) : (dy < 0 ? -dy : dy);
  for (int64_t i = 0; i < steps; ++i) {
    // minor = start + i * dMinor / steps, rounded half down:
    // ceil((2·start·steps + 2·i·dMinor − steps) / (2·steps)), which is
    // floor((2·start·steps + 2·i·dMinor + steps − 1) / (2·steps))
    const int64_t dMajor = shallow ? dx : dy;
    const int64_t dMinor = shallow ? dy : dx;
    const int64_t major = (shallow ? x1 : y1) + (dMajor < 0 ? -i : i);
    const int64_t numerator = 2 * (shallow ? y1 : x1) * steps + 2 * i * dMinor + steps - 1;
    const int64_t denominator = 2 * steps;
    int64_t minor = numerator / denominator;
    if (numerator % denominator != 0 && numerator < 0) --minor;
    const int64_t x = shallow ? major : minor;
    const int64_t y = shallow ? minor : major;
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) pixels.insert({static_cast<int32_t>(x), static_cast<int32_t>(y)});
  }
  return pixels;
}

TEST(LineDrawing, AgreesWithExactRoundingOnEveryShortLineAroundTheBuffer) {
  // Every line between points of a grid a little larger than the buffer.
  int failures = 0;
  for (int32_t x1 = -3; x1 <= kWidth + 2 && failures < 5; x1 += 1) {
    for (int32_t y1 = -3; y1 <= kHeight + 2 && failures < 5; y1 += 2) {
      for (int32_t x2 = -3; x2 <= kWidth + 2 && failures < 5; x2 += 1) {
        for (int32_t y2 = -3; y2 <= kHeight + 2 && failures < 5; y2 += 1) {
          Canvas canvas;
          const DamageBox damage = DrawLine(canvas.buffer, x1, y1, x2, y2, kInk);
          const std::set<Pixel> expected = ReferenceLine(x1, y1, x2, y2);
          const DamageBox box = BoxAround(expected);
          const bool same = canvas.Inked() == expected && damage.Empty() == box.Empty() &&
                            (box.Empty() || (damage.left == box.left && damage.top == box.top &&
                                             damage.right == box.right && damage.bottom == box.bottom));
          if (!same) {
            ++failures;
            ADD_FAILURE() << "line (" << x1 << ", " << y1 << ") to (" << x2 << ", " << y2 << ")";
          }
        }
      }
    }
  }
}

TEST(LineDrawing, ALineAndItsReverseShareAllButTheirEnds) {
  const int32_t lines[][4] = {{0, 0, 11, 3}, {1, 9, 10, 0}, {2, 0, 5, 9}, {11, 1, 0, 6}, {0, 0, 7, 7}};
  for (const auto& l : lines) {
    Canvas forward;
    DrawLine(forward.buffer, l[0], l[1], l[2], l[3], kInk);
    Canvas backward;
    DrawLine(backward.buffer, l[2], l[3], l[0], l[1], kInk);
    std::set<Pixel> a = forward.Inked();
    std::set<Pixel> b = backward.Inked();
    a.insert({l[2], l[3]});
    b.insert({l[0], l[1]});
    EXPECT_EQ(a, b) << l[0] << "," << l[1] << " to " << l[2] << "," << l[3];
  }
}

TEST(DamageBoxes, UnionGrowsToHoldBothAndIgnoresEmptyOnes) {
  DamageBox box;
  EXPECT_TRUE(box.Empty());
  AddDamage(box, DamageBox{});
  EXPECT_TRUE(box.Empty());
  AddDamage(box, DamageBox{2, 3, 4, 5});
  AddDamage(box, DamageBox{7, 1, 8, 2});
  AddDamage(box, DamageBox{9, 9, 9, 12});  // no width: nothing
  EXPECT_EQ((std::vector<int32_t>{box.left, box.top, box.right, box.bottom}), (std::vector<int32_t>{2, 1, 8, 5}));
  EXPECT_EQ(box.Width(), 6);
  EXPECT_EQ(box.Height(), 4);
}

TEST(BufferCopies, CopyRegionCopiesTheClippedBoxAndNothingElse) {
  Canvas from;
  FillBuffer(from.buffer, kInk);
  Canvas to;
  CopyRegion(from.buffer, to.buffer, DamageBox{10, 8, 20, 30});
  std::set<Pixel> expected;
  for (int32_t y = 8; y < kHeight; ++y) {
    for (int32_t x = 10; x < kWidth; ++x) expected.insert({x, y});
  }
  EXPECT_EQ(to.Inked(), expected);
  EXPECT_TRUE(to.PaddingUntouched());
  EXPECT_TRUE(from.PaddingUntouched());
  Canvas untouched;
  CopyRegion(from.buffer, untouched.buffer, DamageBox{-5, -5, 0, 3});
  EXPECT_TRUE(untouched.Inked().empty());
}

}  // namespace

namespace {

// Lines of every direction and length, some running off the buffer, in
// colours that tell each from the others, from a small generator of our own.
std::vector<Line> MixedLines(int count, int32_t width, int32_t height) {
  std::vector<Line> lines;
  uint32_t state = 12345;
  const auto next = [&state](int32_t lowest, int32_t highest) {
    state = state * 1103515245u + 12345u;
    return lowest + static_cast<int32_t>((state >> 8) % static_cast<uint32_t>(highest - lowest + 1));
  };
  for (int i = 0; i < count; ++i) {
    const uint32_t colour = XrgbPixel(static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 7);
    lines.push_back({next(-20, width + 20), next(-20, height + 20), next(-20, width + 20), next(-20, height + 20),
                     colour});
  }
  lines.push_back({5, 5, 5, 5, XrgbPixel(1, 1, 1)});                  // zero length
  lines.push_back({0, height - 1, width - 1, 0, XrgbPixel(2, 2, 2)});  // the long diagonal, upwards
  lines.push_back({width - 1, 3, 0, 3, XrgbPixel(3, 3, 3)});          // a row, leftwards
  return lines;
}

}  // namespace

TEST(LineDrawing, DrawingInBandsGivesThePicturesOfOneLineAfterAnother) {
  constexpr int32_t kW = 97, kH = 131, kPadded = 101;
  const std::vector<Line> lines = MixedLines(400, kW, kH);
  std::vector<uint32_t> expected(kPadded * kH, kPadding);
  PixelBuffer one{expected.data(), kW, kH, kPadded};
  DamageBox expectedDamage;
  for (const Line& l : lines) AddDamage(expectedDamage, DrawLine(one, l.x1, l.y1, l.x2, l.y2, l.colour));
  LineRuns runs;
  for (const int32_t rows : {1, 3, 8, 50, 131, 1000}) {
    std::vector<uint32_t> banded(kPadded * kH, kPadding);
    PixelBuffer buffer{banded.data(), kW, kH, kPadded};
    const DamageBox damage = DrawLines(buffer, lines.data(), lines.size(), rows, runs);
    EXPECT_TRUE(banded == expected) << rows << " rows a band";
    EXPECT_EQ((std::vector<int32_t>{damage.left, damage.top, damage.right, damage.bottom}),
              (std::vector<int32_t>{expectedDamage.left, expectedDamage.top, expectedDamage.right,
                                    expectedDamage.bottom}))
        << rows << " rows a band";
  }
  // Far coordinates are drawn line after line, the same way.
  std::vector<Line> far = lines;
  far.push_back({INT32_MIN, 4, INT32_MAX, 4, XrgbPixel(9, 9, 9)});
  std::vector<uint32_t> farExpected(kPadded * kH, kPadding);
  PixelBuffer farOne{farExpected.data(), kW, kH, kPadded};
  for (const Line& l : far) DrawLine(farOne, l.x1, l.y1, l.x2, l.y2, l.colour);
  std::vector<uint32_t> farBanded(kPadded * kH, kPadding);
  PixelBuffer farBuffer{farBanded.data(), kW, kH, kPadded};
  DrawLines(farBuffer, far.data(), far.size(), 8, runs);
  EXPECT_TRUE(farBanded == farExpected);
}

TEST(LineDrawing, BandDamageHoldsEveryPixelWrittenAndLeavesLongLinesTheirOwnColumns) {
  constexpr int32_t kW = 97, kH = 131;
  const std::vector<Line> lines = MixedLines(400, kW, kH);
  std::vector<DamageBox> bands;
  for (const int32_t rows : {1, 7, 16, 131, 500}) {
    // Each line alone: over many, every band holds nearly everything.
    for (const Line& l : lines) {
      BandDamage(&l, 1, kW, kH, rows, bands);
      ASSERT_EQ(bands.size(), static_cast<size_t>((kH + rows - 1) / rows)) << rows << " rows a band";
      std::vector<uint32_t> memory(kW * kH, 0);
      PixelBuffer buffer{memory.data(), kW, kH, kW};
      DrawLine(buffer, l.x1, l.y1, l.x2, l.y2, kInk);
      for (int32_t y = 0; y < kH; ++y) {
        for (int32_t x = 0; x < kW; ++x) {
          if (memory[y * kW + x] == 0) continue;
          const DamageBox& band = bands[y / rows];
          EXPECT_TRUE(x >= band.left && x < band.right && y >= band.top && y < band.bottom)
              << "(" << x << ", " << y << ") of (" << l.x1 << ", " << l.y1 << ") to (" << l.x2 << ", " << l.y2
              << "), " << rows << " rows a band";
        }
      }
    }
  }
  // One diagonal over a square: each band of 10 rows holds about its own 10
  // columns, not the whole width.
  const Line diagonal{0, 0, 100, 100, kInk};
  BandDamage(&diagonal, 1, 100, 100, 10, bands);
  ASSERT_EQ(bands.size(), 10u);
  for (const DamageBox& band : bands) {
    EXPECT_LE(band.Width(), 13);
    EXPECT_LE(band.left, band.top);
    EXPECT_GE(band.right, band.bottom);
  }
  // A shallow line crosses each row over many columns: y = 3 + x/50 is in
  // row 4 from x = 25 to 74.
  const Line shallow{0, 3, 100, 5, kInk};
  BandDamage(&shallow, 1, 100, 10, 1, bands);
  ASSERT_EQ(bands.size(), 10u);
  EXPECT_LE(bands[4].left, 25);
  EXPECT_GE(bands[4].right, 75);
  // No line, no band with anything in it.
  BandDamage(nullptr, 0, 100, 100, 10, bands);
  for (const DamageBox& band : bands) EXPECT_TRUE(band.Empty());
}
