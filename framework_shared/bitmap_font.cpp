#include "framework_shared/bitmap_font.h"

#include <algorithm>

namespace {

struct Glyph {
  char c;
  const char* dots[kGlyphRows];
};

// Drawn as they look: '#' a dot, '.' none.
const Glyph kGlyphs[] = {
    {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'o', {".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."}},
    {'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####"}},
    {'d', {"....#", "....#", ".##.#", "#..##", "#...#", "#...#", ".####"}},
    {':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {'%', {"##...", "##..#", "...#.", "..#..", ".#...", "#..##", "...##"}},
};
constexpr size_t kGlyphCount = sizeof kGlyphs / sizeof kGlyphs[0];

// The glyphs as bits, made once from the pictures above.
struct GlyphTable {
  uint8_t rows[kGlyphCount][kGlyphRows];
  GlyphTable() {
    for (size_t g = 0; g < kGlyphCount; ++g) {
      for (int32_t r = 0; r < kGlyphRows; ++r) {
        uint8_t bits = 0;
        for (int32_t c = 0; c < kGlyphColumns; ++c) {
          bits = static_cast<uint8_t>(bits << 1 | (kGlyphs[g].dots[r][c] == '#' ? 1 : 0));
        }
        rows[g][r] = bits;
      }
    }
  }
};

const GlyphTable& Table() {
  static const GlyphTable table;
  return table;
}

}  // namespace

const uint8_t* GlyphOf(char c) {
  for (size_t g = 0; g < kGlyphCount; ++g) {
    if (kGlyphs[g].c == c) return Table().rows[g];
  }
  return nullptr;
}

DamageBox DrawText(PixelBuffer& buffer, int32_t left, int32_t top, const std::string& text, uint32_t foreground,
                   uint32_t background) {
  // 64-bit edges: a cell far outside the buffer clips instead of wrapping.
  const int64_t textLeft = left;
  const int64_t textRight = textLeft + static_cast<int64_t>(text.size()) * kFontCellWidth;
  const int64_t x0 = std::max<int64_t>(textLeft, 0);
  const int64_t x1 = std::min<int64_t>(textRight, buffer.width);
  const int64_t y0 = std::max<int64_t>(top, 0);
  const int64_t y1 = std::min<int64_t>(int64_t{top} + kFontCellHeight, buffer.height);
  if (x0 >= x1 || y0 >= y1) return DamageBox{};
  for (int64_t y = y0; y < y1; ++y) {
    uint32_t* row = buffer.pixels + static_cast<std::ptrdiff_t>(y) * buffer.stride;
    const int64_t dotRow = (y - top - kGlyphTop) / kGlyphDot;
    const bool inGlyphRows = y - top >= kGlyphTop && dotRow < kGlyphRows;
    for (int64_t x = x0; x < x1; ++x) {
      const int64_t cell = (x - textLeft) / kFontCellWidth;
      const int64_t inCell = (x - textLeft) % kFontCellWidth;
      bool dot = false;
      if (inGlyphRows && inCell >= kGlyphLeft && inCell < kGlyphLeft + kGlyphColumns * kGlyphDot) {
        const uint8_t* glyph = GlyphOf(text[static_cast<size_t>(cell)]);
        const int64_t column = (inCell - kGlyphLeft) / kGlyphDot;
        dot = glyph != nullptr && ((glyph[dotRow] >> (kGlyphColumns - 1 - column)) & 1) != 0;
      }
      row[x] = dot ? foreground : background;
    }
  }
  return DamageBox{static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1),
                   static_cast<int32_t>(y1)};
}
