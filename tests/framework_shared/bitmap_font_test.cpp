#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework_shared/bitmap_font.h"
#include "framework_shared/frame_rate_overlay.h"

namespace {

using Pixel = std::pair<int32_t, int32_t>;  // x, y

constexpr uint32_t kUntouched = 0x5a5a5a5au;
constexpr uint32_t kInk = XrgbPixel(0xff, 0xee, 0x11);
constexpr uint32_t kPaper = XrgbPixel(0x01, 0x02, 0x03);

// A buffer with four pixels of padding after each row, every pixel and the
// padding marked as never written.
struct Canvas {
  int32_t width, height, stride;
  std::vector<uint32_t> memory;
  PixelBuffer buffer;
  Canvas(int32_t w, int32_t h)
      : width(w), height(h), stride(w + 4), memory(static_cast<size_t>(stride * h), kUntouched),
        buffer{memory.data(), w, h, stride} {}
  uint32_t At(int32_t x, int32_t y) const { return memory[static_cast<size_t>(y * stride + x)]; }
  std::set<Pixel> Having(uint32_t value) const {
    std::set<Pixel> found;
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        if (At(x, y) == value) found.insert({x, y});
      }
    }
    return found;
  }
  bool PaddingUntouched() const {
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = width; x < stride; ++x) {
        if (At(x, y) != kUntouched) return false;
      }
    }
    return true;
  }
};

// Pixels of the rectangle [left, right] × [top, bottom], shifted by (dx, dy)
// and clipped to a buffer of width × height.
void AddRectangle(std::set<Pixel>& pixels, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t dx,
                  int32_t dy, int32_t width, int32_t height) {
  for (int32_t y = top + dy; y <= bottom + dy; ++y) {
    for (int32_t x = left + dx; x <= right + dx; ++x) {
      if (x >= 0 && y >= 0 && x < width && y < height) pixels.insert({x, y});
    }
  }
}

struct Rect {
  int32_t left, top, right, bottom;
};

// A glyph's dots worked out by hand as rectangles of pixels in its cell:
// dot (column c, row r) covers x 1+2c … 2+2c and y 2+2r … 3+2r.
struct GlyphCase {
  std::string text;
  int32_t left, top;  // where the text's first cell goes
  int32_t width, height;
  std::vector<Rect> ink;  // in the first cell's own coordinates
  DamageBox damage;
};

TEST(BitmapFont, GlyphsCoverTheirHandWorkedPixelsAndFillTheRestOfTheCell) {
  const Rect kOneTop{5, 2, 6, 3}, kOneFlag{3, 4, 6, 5}, kOneStem{5, 6, 6, 13}, kOneFoot{3, 14, 8, 15};
  const GlyphCase cases[] = {
      {"1", 0, 0, 12, 20, {kOneTop, kOneFlag, kOneStem, kOneFoot}, {0, 0, 12, 20}},
      // Two dots of 2 × 2 dots each.
      {":", 0, 0, 12, 20, {{3, 4, 6, 7}, {3, 10, 6, 13}}, {0, 0, 12, 20}},
      // The bar of an F, and its middle stroke four dots long.
      {"F", 0, 0, 12, 20, {{1, 2, 10, 3}, {1, 4, 2, 15}, {3, 8, 8, 9}}, {0, 0, 12, 20}},
      // The second cell starts 12 pixels on.
      {"11", 0, 0, 24, 20,
       {kOneTop, kOneFlag, kOneStem, kOneFoot, {17, 2, 18, 3}, {15, 4, 18, 5}, {17, 6, 18, 13}, {15, 14, 20, 15}},
       {0, 0, 24, 20}},
      // Partly off the top left corner: only what falls inside is written.
      {"1", -5, -3, 12, 20, {kOneTop, kOneFlag, kOneStem, kOneFoot}, {0, 0, 7, 17}},
      // Partly off the bottom right corner.
      {"1", 6, 10, 12, 20, {kOneTop, kOneFlag, kOneStem, kOneFoot}, {6, 10, 12, 20}},
      // No glyph: a blank cell.
      {"Z", 0, 0, 12, 20, {}, {0, 0, 12, 20}},
      // Wholly outside, however far.
      {"1", INT32_MIN, INT32_MIN, 12, 20, {}, {}},
      {"1", INT32_MAX, 0, 12, 20, {}, {}},
      {"1", 12, 0, 12, 20, {}, {}},
  };
  for (const GlyphCase& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\" at " + std::to_string(c.left) + ", " + std::to_string(c.top));
    Canvas canvas(c.width, c.height);
    const DamageBox damage = DrawText(canvas.buffer, c.left, c.top, c.text, kInk, kPaper);
    std::set<Pixel> expectedInk;
    for (const Rect& r : c.ink) {
      AddRectangle(expectedInk, r.left, r.top, r.right, r.bottom, c.left, c.top, c.width, c.height);
    }
    EXPECT_EQ(canvas.Having(kInk), expectedInk);
    std::set<Pixel> expectedPaper;
    if (!c.damage.Empty()) {
      AddRectangle(expectedPaper, c.damage.left, c.damage.top, c.damage.right - 1, c.damage.bottom - 1, 0, 0,
                   c.width, c.height);
    }
    for (const Pixel& p : expectedInk) expectedPaper.erase(p);
    EXPECT_EQ(canvas.Having(kPaper), expectedPaper);
    EXPECT_EQ(damage.left, c.damage.left);
    EXPECT_EQ(damage.top, c.damage.top);
    EXPECT_EQ(damage.right, c.damage.right);
    EXPECT_EQ(damage.bottom, c.damage.bottom);
    EXPECT_TRUE(canvas.PaddingUntouched());
  }
}

TEST(BitmapFont, EveryCharacterTheOverlayWritesHasAGlyphOfItsOwn) {
  const std::string characters = "FPS: Load.%0123456789";
  std::set<std::vector<uint8_t>> seen;
  for (char c : characters) {
    const uint8_t* glyph = GlyphOf(c);
    ASSERT_NE(glyph, nullptr) << c;
    const std::vector<uint8_t> rows(glyph, glyph + kGlyphRows);
    bool blank = true;
    for (uint8_t row : rows) {
      EXPECT_EQ(row >> kGlyphColumns, 0) << c << ": a dot outside the glyph's columns";
      blank = blank && row == 0;
    }
    EXPECT_EQ(blank, c == ' ') << c;
    EXPECT_TRUE(seen.insert(rows).second) << c << " looks like another character";
  }
}

TEST(FrameRateOverlay, TwoPaddedLinesInTheBottomLeftCornerWhiteOnBlack) {
  constexpr uint32_t kWhite = XrgbPixel(255, 255, 255);
  constexpr uint32_t kBlack = XrgbPixel(0, 0, 0);
  Canvas canvas(200, 100);
  const DamageBox damage = DrawFrameRateOverlay(canvas.buffer, "FPS: 1.0\nLoad: 2.0%");
  // Ten pixels from the left and the bottom; two lines of 14 cells.
  EXPECT_EQ(damage.left, 10);
  EXPECT_EQ(damage.right, 10 + 14 * 12);
  EXPECT_EQ(damage.top, 100 - 10 - 2 * 20);
  EXPECT_EQ(damage.bottom, 90);
  for (int32_t y = 0; y < 100; ++y) {
    for (int32_t x = 0; x < 200; ++x) {
      const bool inside = x >= 10 && x < 178 && y >= 50 && y < 90;
      const uint32_t value = canvas.At(x, y);
      if (inside) {
        ASSERT_TRUE(value == kWhite || value == kBlack) << x << ", " << y;
      } else {
        ASSERT_EQ(value, kUntouched) << x << ", " << y;
      }
    }
  }
  // The F's bar, in the first line's first cell (10, 50).
  EXPECT_EQ(canvas.At(11, 52), kWhite);
  EXPECT_EQ(canvas.At(20, 53), kWhite);
  EXPECT_EQ(canvas.At(10, 52), kBlack);
  EXPECT_EQ(canvas.At(21, 52), kBlack);
  // The L's stem and foot, in the second line's first cell (10, 70).
  EXPECT_EQ(canvas.At(11, 72), kWhite);
  EXPECT_EQ(canvas.At(20, 85), kWhite);
  EXPECT_EQ(canvas.At(13, 72), kBlack);
  // The first line has 8 characters: its last six cells are blank.
  for (int32_t y = 50; y < 70; ++y) {
    for (int32_t x = 10 + 8 * 12; x < 178; ++x) ASSERT_EQ(canvas.At(x, y), kBlack) << x << ", " << y;
  }
}

TEST(FrameRateOverlay, NoTextDrawsNothing) {
  Canvas canvas(50, 50);
  EXPECT_TRUE(DrawFrameRateOverlay(canvas.buffer, "").Empty());
  EXPECT_EQ(canvas.Having(kUntouched).size(), 50u * 50u);
}

}  // namespace
