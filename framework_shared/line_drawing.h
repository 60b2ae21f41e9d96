#pragma once
// One-pixel lines drawn in memory, pixel for pixel as GDI's Polyline draws
// them with a one-pixel solid pen, for front ends that draw into a buffer
// of pixels of their own.  A line leaves out its end pixel, as Polyline
// does, so that a polyline's joints are drawn once.
#include <cstddef>
#include <cstdint>
#include <vector>

// 32-bit pixels, row after row; `stride` counts pixels from one row's start
// to the next (at least `width`).
struct PixelBuffer {
  uint32_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
};

// The smallest rectangle holding every pixel written, left and top
// inclusive, right and bottom exclusive; empty while right <= left.
struct DamageBox {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  bool Empty() const { return right <= left || bottom <= top; }
  int32_t Width() const { return Empty() ? 0 : right - left; }
  int32_t Height() const { return Empty() ? 0 : bottom - top; }
};

// Grows `box` to hold `other` too.
void AddDamage(DamageBox& box, const DamageBox& other);

// Draws from (x1, y1) towards (x2, y2) in `colour`, without (x2, y2)
// itself; a line of length zero draws nothing.  The longer axis steps one
// pixel at a time; the other takes the nearest pixel to the exact line,
// the smaller coordinate where two are as near, whichever way the line
// runs (GDI's rule).  Pixels outside the buffer
// are left out, so any coordinates are safe.  Returns what it wrote.
DamageBox DrawLine(PixelBuffer& buffer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);

// A line to draw and its colour.
struct Line {
  int32_t x1, y1, x2, y2;
  uint32_t colour;
};

// Room DrawLines keeps from one call to the next, so that a frame after
// the first allocates nothing.
class LineRuns {
 public:
  LineRuns();
  ~LineRuns();
  struct Entry;
  std::vector<Entry> entries;
};

// The same pixels as DrawLine of each line in turn (a later line covers an
// earlier one), drawn `bandRows` rows at a time so that each band stays in
// the cache while every line that crosses it is drawn there: many long
// lines over a large buffer otherwise touch memory all over it.  Returns
// what it wrote.
DamageBox DrawLines(PixelBuffer& buffer, const Line* lines, size_t count, int32_t bandRows, LineRuns& runs);

// The rows of a band for DrawLines in a buffer of `height` rows of `stride`
// pixels.  A buffer of up to 8 MiB (1920 x 1080) stays in the last-level
// cache whole, and bands would only add work: a band a buffer.  A larger
// one is drawn in bands of about 512 KiB, which stay in a second-level
// cache.  Measured with 999 lines of a ribbon: over 1920 x 1080 one band
// costs 0.56 ms and bands of 256 KiB 0.84 ms; over 3840 x 2160 bands of
// 512 KiB 2.25 ms, of 256 KiB 2.45 ms, and one band 3.3 ms.
int32_t CacheBandRows(int32_t height, int32_t stride);

// Where the lines may write, band by band: `bands` gets one box for each
// `bandRows` rows of a buffer of the given size (the first band from row
// 0), holding every pixel DrawLines writes there (a column or so more),
// empty where it writes none.  A front end that shows its buffer shows
// these instead of one box around everything: long lines in a large buffer
// leave most of their box untouched.
void BandDamage(const Line* lines, size_t count, int32_t width, int32_t height, int32_t bandRows,
                std::vector<DamageBox>& bands);

// Copies the rectangle `box` (clipped to both) from `from` into `to`, which
// have the same size.
void CopyRegion(const PixelBuffer& from, PixelBuffer& to, const DamageBox& box);

// Fills the whole buffer with one value.
void FillBuffer(PixelBuffer& buffer, uint32_t colour);

// An opaque XRGB8888 pixel.
constexpr uint32_t XrgbPixel(uint8_t red, uint8_t green, uint8_t blue) {
  return 0xff000000u | (uint32_t{red} << 16) | (uint32_t{green} << 8) | uint32_t{blue};
}
