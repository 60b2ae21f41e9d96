// Our line drawing against GDI's own: the same random lines drawn with a
// one-pixel solid pen and Polyline into a DIB section, and with DrawLine
// and DrawLines into a buffer of our own, must give the same pixels.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <vector>

#include "framework_shared/line_drawing.h"
#include "support/dib_section.h"

namespace {

constexpr int32_t kWidth = 160;
constexpr int32_t kHeight = 120;

// Lines drawn as a ribbon's segments are, into a DIB section.
class GdiCanvas {
 public:
  GdiCanvas(int32_t width, int32_t height) : dib_(width, height) {}

  bool Ready() const { return dib_.Ready(); }

  void Clear() { std::memset(dib_.Bits(), 0, dib_.Count() * sizeof(uint32_t)); }

  // Polyline with a pen of its own, as a ribbon's segment is drawn.
  void Draw(const Line& line) {
    HPEN pen = CreatePen(PS_SOLID, 1, RGB((line.colour >> 16) & 0xff, (line.colour >> 8) & 0xff, line.colour & 0xff));
    HGDIOBJ old = SelectObject(dib_.Dc(), pen);
    const POINT ends[2] = {{line.x1, line.y1}, {line.x2, line.y2}};
    Polyline(dib_.Dc(), ends, 2);
    SelectObject(dib_.Dc(), old);
    DeleteObject(pen);
  }

  // The pixels, XRGB with the unused byte cleared.
  std::vector<uint32_t> Pixels() const {
    const uint32_t* bits = dib_.Bits();
    std::vector<uint32_t> pixels(bits, bits + dib_.Count());
    for (uint32_t& p : pixels) p &= 0x00ffffffu;
    return pixels;
  }

 private:
  DibSection dib_;
};

// A small generator of our own, so that the lines are the same everywhere.
class Lcg {
 public:
  explicit Lcg(uint32_t seed) : state_(seed) {}
  int32_t Between(int32_t lowest, int32_t highest) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    const uint64_t span = static_cast<uint64_t>(int64_t{highest} - lowest + 1);
    return static_cast<int32_t>(lowest + static_cast<int64_t>((state_ >> 33) % span));
  }

 private:
  uint64_t state_;
};

// Lines of every octant and length: most near the buffer, some partly or
// wholly outside it, some from far away, and short ones where ties are
// most common.
std::vector<Line> RandomLines(int count, uint32_t seed) {
  Lcg random(seed);
  std::vector<Line> lines;
  for (int i = 0; i < count; ++i) {
    int32_t reach = 0;
    switch (i % 4) {
      case 0: reach = 4; break;
      case 1: reach = 40; break;
      case 2: reach = 200; break;
      default: reach = 20000; break;
    }
    const int32_t x1 = random.Between(-reach, kWidth + reach), y1 = random.Between(-reach, kHeight + reach);
    int32_t x2, y2;
    if (i % 3 == 0) {  // short, from its start
      x2 = x1 + random.Between(-12, 12);
      y2 = y1 + random.Between(-12, 12);
    } else {
      x2 = random.Between(-reach, kWidth + reach);
      y2 = random.Between(-reach, kHeight + reach);
    }
    const uint32_t colour = XrgbPixel(static_cast<uint8_t>(1 + i % 251), static_cast<uint8_t>(i >> 3), 0x5a) & 0x00ffffffu;
    lines.push_back({x1, y1, x2, y2, colour});
  }
  return lines;
}

std::string Describe(const Line& l) {
  std::ostringstream text;
  text << "(" << l.x1 << ", " << l.y1 << ") to (" << l.x2 << ", " << l.y2 << ")";
  return text.str();
}

// The first pixel where two pictures differ, said.
std::string FirstDifference(const std::vector<uint32_t>& ours, const std::vector<uint32_t>& gdi) {
  for (std::size_t i = 0; i < ours.size(); ++i) {
    if (ours[i] != gdi[i]) {
      std::ostringstream text;
      text << "first at x " << i % kWidth << ", y " << i / kWidth << ": ours " << std::hex << ours[i] << ", GDI's "
           << gdi[i];
      return text.str();
    }
  }
  return "none";
}

}  // namespace

TEST(GdiLineDrawing, EachRandomLineHasGdisPixels) {
  GdiCanvas gdi(kWidth, kHeight);
  ASSERT_TRUE(gdi.Ready());
  const std::vector<Line> lines = RandomLines(6000, 20270101);
  int differing = 0, inked = 0;
  for (const Line& line : lines) {
    gdi.Clear();
    gdi.Draw(line);
    const std::vector<uint32_t> expected = gdi.Pixels();
    std::vector<uint32_t> ours(static_cast<std::size_t>(kWidth) * kHeight, 0);
    PixelBuffer buffer{ours.data(), kWidth, kHeight, kWidth};
    DrawLine(buffer, line.x1, line.y1, line.x2, line.y2, line.colour);
    for (uint32_t p : expected) {
      if (p != 0) {
        ++inked;
        break;
      }
    }
    if (ours != expected && ++differing <= 10) {
      ADD_FAILURE() << Describe(line) << " differs from GDI's, " << FirstDifference(ours, expected);
    }
  }
  EXPECT_EQ(differing, 0) << "lines of " << lines.size() << " that differ from GDI's";
  // The set-up drew: about half the lines reach the buffer.
  EXPECT_GT(inked, 2500);
}

TEST(GdiLineDrawing, ManyLinesOverEachOtherGiveGdisPicture) {
  GdiCanvas gdi(kWidth, kHeight);
  ASSERT_TRUE(gdi.Ready());
  LineRuns runs;
  for (uint32_t seed : {1u, 2u, 3u}) {
    const std::vector<Line> lines = RandomLines(1500, seed);
    gdi.Clear();
    for (const Line& line : lines) gdi.Draw(line);
    const std::vector<uint32_t> expected = gdi.Pixels();

    std::vector<uint32_t> oneByOne(static_cast<std::size_t>(kWidth) * kHeight, 0);
    PixelBuffer one{oneByOne.data(), kWidth, kHeight, kWidth};
    for (const Line& l : lines) DrawLine(one, l.x1, l.y1, l.x2, l.y2, l.colour);
    EXPECT_TRUE(oneByOne == expected) << "seed " << seed << ", " << FirstDifference(oneByOne, expected);

    std::vector<uint32_t> banded(static_cast<std::size_t>(kWidth) * kHeight, 0);
    PixelBuffer bands{banded.data(), kWidth, kHeight, kWidth};
    DrawLines(bands, lines.data(), lines.size(), 16, runs);
    EXPECT_TRUE(banded == expected) << "seed " << seed << ", in bands, " << FirstDifference(banded, expected);
  }
}
