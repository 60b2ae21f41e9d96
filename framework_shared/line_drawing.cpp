#include "framework_shared/line_drawing.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

int64_t Magnitude(int64_t v) { return v < 0 ? -v : v; }
int64_t Sign(int64_t v) { return v < 0 ? -1 : 1; }

// The first and last step (from 0) whose major coordinate c + sign * i lies
// in [0, size), within the line's steps [0, steps); false when none does.
bool MajorRange(int64_t c, int64_t sign, int64_t size, int64_t steps, int64_t& first, int64_t& last) {
  int64_t lowest = sign > 0 ? -c : c - size + 1;
  int64_t highest = sign > 0 ? size - 1 - c : c;
  first = std::max<int64_t>(lowest, 0);
  last = std::min<int64_t>(highest, steps - 1);
  return first <= last;
}

// One line in axes of its own: the major axis steps once per pixel, the
// minor one when the error term says so; `flip` says the major axis is y.
struct AxisLine {
  int64_t major1, minor1;        // the start
  int64_t majorSign, minorSign;  // ±1
  int64_t majorLength, minorLength;
  int64_t majorSize, minorSize;  // of the buffer along each axis
  bool flip;
};

DamageBox Draw(PixelBuffer& buffer, const AxisLine& line, uint32_t colour) {
  int64_t first = 0;
  int64_t last = 0;
  if (!MajorRange(line.major1, line.majorSign, line.majorSize, line.majorLength, first, last)) return DamageBox{};

  // The minor offset after i steps is floor((2·minor·i + major − bias) /
  // (2·major)): the nearest pixel, a tie going to the smaller coordinate as
  // in GDI, which is towards the start when the minor axis grows and away
  // from it when it shrinks.  The first product stays below 2^64: `first` is
  // at most 2^31 and 2·minorLength below 2^33, so unsigned 64-bit arithmetic
  // holds it for any 32-bit coordinates.
  const uint64_t twiceMinor = 2 * static_cast<uint64_t>(line.minorLength);
  const uint64_t twiceMajor = 2 * static_cast<uint64_t>(line.majorLength);
  const uint64_t bias = line.minorSign > 0 ? 1 : 0;
  const uint64_t start = twiceMinor * static_cast<uint64_t>(first) + static_cast<uint64_t>(line.majorLength) - bias;
  int64_t offset = static_cast<int64_t>(start / twiceMajor);
  int64_t error = static_cast<int64_t>(start % twiceMajor);
  const int64_t errorStep = static_cast<int64_t>(twiceMinor);
  const int64_t errorWrap = static_cast<int64_t>(twiceMajor);

  int64_t major = line.major1 + line.majorSign * first;
  int64_t minor = line.minor1 + line.minorSign * offset;
  uint32_t* const origin = buffer.pixels;
  const std::ptrdiff_t majorOrigin = line.flip ? static_cast<std::ptrdiff_t>(buffer.stride) : 1;
  const std::ptrdiff_t minorOrigin = line.flip ? 1 : static_cast<std::ptrdiff_t>(buffer.stride);
  int64_t drawnFirstMajor = -1, drawnFirstMinor = 0, drawnLastMajor = 0, drawnLastMinor = 0;
  for (int64_t i = first; i <= last; ++i) {
    if (static_cast<uint64_t>(minor) < static_cast<uint64_t>(line.minorSize)) {
      origin[major * majorOrigin + minor * minorOrigin] = colour;
      if (drawnFirstMajor < 0) {
        drawnFirstMajor = major;
        drawnFirstMinor = minor;
      }
      drawnLastMajor = major;
      drawnLastMinor = minor;
    } else if (drawnFirstMajor >= 0) {
      break;  // left the buffer across the minor axis, for good
    }
    major += line.majorSign;
    error += errorStep;
    if (error >= errorWrap) {
      error -= errorWrap;
      minor += line.minorSign;
    }
  }
  if (drawnFirstMajor < 0) return DamageBox{};
  const int64_t majorLow = std::min(drawnFirstMajor, drawnLastMajor);
  const int64_t majorHigh = std::max(drawnFirstMajor, drawnLastMajor) + 1;
  const int64_t minorLow = std::min(drawnFirstMinor, drawnLastMinor);
  const int64_t minorHigh = std::max(drawnFirstMinor, drawnLastMinor) + 1;
  DamageBox box;
  if (line.flip) {
    box = {static_cast<int32_t>(minorLow), static_cast<int32_t>(majorLow), static_cast<int32_t>(minorHigh),
           static_cast<int32_t>(majorHigh)};
  } else {
    box = {static_cast<int32_t>(majorLow), static_cast<int32_t>(minorLow), static_cast<int32_t>(majorHigh),
           static_cast<int32_t>(minorHigh)};
  }
  return box;
}

// Coordinates and sizes up to this size (in magnitude) keep every product
// below needs in 32 bits per step and 64 bits at the ends: the common case,
// drawn without a test per pixel.
constexpr int64_t kNear = int64_t{1} << 24;

int64_t FloorDiv(int64_t n, int64_t d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }  // d > 0
int64_t CeilDiv(int64_t n, int64_t d) { return -FloorDiv(-n, d); }

DamageBox BoxOf(const AxisLine& line, int64_t majorA, int64_t minorA, int64_t majorB, int64_t minorB) {
  const int64_t majorLow = std::min(majorA, majorB), majorHigh = std::max(majorA, majorB) + 1;
  const int64_t minorLow = std::min(minorA, minorB), minorHigh = std::max(minorA, minorB) + 1;
  if (line.flip) {
    return {static_cast<int32_t>(minorLow), static_cast<int32_t>(majorLow), static_cast<int32_t>(minorHigh),
            static_cast<int32_t>(majorHigh)};
  }
  return {static_cast<int32_t>(majorLow), static_cast<int32_t>(minorLow), static_cast<int32_t>(majorHigh),
          static_cast<int32_t>(minorHigh)};
}

// Where a line's drawing stands: the pixel it writes next and how many
// are left, its error term and steps, and the row it is on.
struct Run {
  uint32_t* pixel;
  int64_t left;
  int32_t error, errorStep, errorWrap;
  std::ptrdiff_t majorStep, minorStep;
  int64_t row;
  bool rowsAreMajor;  // a steep line: one row a step
};

// Sets up steps [stepFrom, stepTo] of a line with coordinates within kNear,
// less those outside the buffer along either axis, found first so that the
// loop only writes; false when none is left.  `box` gets what it covers.
bool StartRun(PixelBuffer& buffer, const AxisLine& line, int64_t stepFrom, int64_t stepTo, Run& run, DamageBox& box) {
  int64_t first = 0;
  int64_t last = 0;
  if (!MajorRange(line.major1, line.majorSign, line.majorSize, stepTo + 1, first, last)) return false;
  first = std::max(first, stepFrom);
  // offset(i) = floor((a·i + c) / b), as in Draw.
  const int64_t a = 2 * line.minorLength;
  const int64_t b = 2 * line.majorLength;
  const int64_t c = line.majorLength - (line.minorSign > 0 ? 1 : 0);
  // The offsets that keep the minor coordinate in [0, minorSize).
  const int64_t lowest = line.minorSign > 0 ? -line.minor1 : line.minor1 - line.minorSize + 1;
  const int64_t highest = line.minorSign > 0 ? line.minorSize - 1 - line.minor1 : line.minor1;
  // Whole offsets run from 0 to minorLength; only a line that leaves the
  // buffer across its minor axis needs the divisions.
  const bool minorInside = lowest <= 0 && highest >= line.minorLength;
  if (a == 0 || minorInside) {
    if (lowest > 0 || highest < 0) return false;
  } else {
    first = std::max(first, CeilDiv(lowest * b - c, a));
    last = std::min(last, CeilDiv((highest + 1) * b - c, a) - 1);
  }
  if (first > last) return false;

  const int64_t start = a * first + c;
  const int64_t offset = FloorDiv(start, b);
  const std::ptrdiff_t stride = buffer.stride;
  const int64_t major = line.major1 + line.majorSign * first;
  const int64_t minor = line.minor1 + line.minorSign * offset;
  run.pixel = buffer.pixels + (line.flip ? major * stride + minor : minor * stride + major);
  run.left = last - first + 1;
  run.error = static_cast<int32_t>(start - offset * b);
  run.errorStep = static_cast<int32_t>(a);
  run.errorWrap = static_cast<int32_t>(b);
  run.majorStep = (line.flip ? stride : 1) * line.majorSign;
  run.minorStep = (line.flip ? 1 : stride) * line.minorSign;
  run.row = line.flip ? major : minor;
  run.rowsAreMajor = line.flip;
  const int64_t lastMajor = line.major1 + line.majorSign * last;
  const int64_t lastMinor = line.minor1 + line.minorSign * FloorDiv(a * last + c, b);
  box = BoxOf(line, major, minor, lastMajor, lastMinor);
  return true;
}

// Writes the rest of the run, or (with `endRow`) the part above that row;
// rows must grow along it.  The run's fields are copied to locals first: a
// pixel written through a uint32_t pointer could alias them, and the loop
// would otherwise load and store them again at every pixel.  The counts
// are 32-bit in the loops: a run within kNear has fewer than 2^25 steps,
// and a 32-bit processor has too few registers for 64-bit counters.
void Advance(Run& run, uint32_t colour, int64_t endRow = INT64_MAX) {
  uint32_t* pixel = run.pixel;
  int32_t error = run.error;
  const int32_t errorStep = run.errorStep;
  const int32_t errorWrap = run.errorWrap;
  const std::ptrdiff_t majorStep = run.majorStep;
  const std::ptrdiff_t minorStep = run.minorStep;
  if (run.rowsAreMajor) {
    int32_t n = static_cast<int32_t>(std::min(run.left, endRow - run.row));
    run.row += n;
    run.left -= n;
    for (; n > 0; --n) {
      *pixel = colour;
      pixel += majorStep;
      error += errorStep;
      if (error >= errorWrap) {
        error -= errorWrap;
        pixel += minorStep;
      }
    }
  } else if (run.row < endRow) {
    int32_t left = static_cast<int32_t>(run.left);
    // The row changes only with a minor step, so it is counted only then.
    const int32_t rows = static_cast<int32_t>(std::min<int64_t>(endRow - run.row, INT32_MAX));
    int32_t rowsLeft = rows;
    while (left > 0) {
      *pixel = colour;
      --left;
      pixel += majorStep;
      error += errorStep;
      if (error >= errorWrap) {
        error -= errorWrap;
        pixel += minorStep;
        if (--rowsLeft == 0) break;
      }
    }
    run.row += rows - rowsLeft;
    run.left = left;
  }
  run.pixel = pixel;
  run.error = error;
}

AxisLine AxesOf(const PixelBuffer& buffer, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  const int64_t dx = x2 - x1;
  const int64_t dy = y2 - y1;
  if (Magnitude(dx) >= Magnitude(dy)) {
    return {x1, y1, Sign(dx), Sign(dy), Magnitude(dx), Magnitude(dy), buffer.width, buffer.height, false};
  }
  return {y1, x1, Sign(dy), Sign(dx), Magnitude(dy), Magnitude(dx), buffer.height, buffer.width, true};
}

DamageBox DrawNear(PixelBuffer& buffer, const AxisLine& line, uint32_t colour) {
  Run run;
  DamageBox box;
  if (!StartRun(buffer, line, 0, line.majorLength - 1, run, box)) return DamageBox{};
  Advance(run, colour);
  return box;
}

bool Near(int64_t v) { return v > -kNear && v < kNear; }

}  // namespace

void AddDamage(DamageBox& box, const DamageBox& other) {
  if (other.Empty()) return;
  if (box.Empty()) {
    box = other;
    return;
  }
  box.left = std::min(box.left, other.left);
  box.top = std::min(box.top, other.top);
  box.right = std::max(box.right, other.right);
  box.bottom = std::max(box.bottom, other.bottom);
}

DamageBox DrawLine(PixelBuffer& buffer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
  const int64_t dx = int64_t{x2} - x1;
  const int64_t dy = int64_t{y2} - y1;
  if ((dx == 0 && dy == 0) || buffer.width <= 0 || buffer.height <= 0) return DamageBox{};
  const AxisLine line = AxesOf(buffer, x1, y1, x2, y2);
  const bool near = Near(x1) && Near(y1) && Near(x2) && Near(y2) && Near(buffer.width) && Near(buffer.height);
  return near ? DrawNear(buffer, line, colour) : Draw(buffer, line, colour);
}

struct LineRuns::Entry {
  Run run;
  uint32_t colour;
};

LineRuns::LineRuns() = default;
LineRuns::~LineRuns() = default;

DamageBox DrawLines(PixelBuffer& buffer, const Line* lines, size_t count, int32_t bandRows, LineRuns& runs) {
  DamageBox damage;
  bool near = Near(buffer.width) && Near(buffer.height) && bandRows > 0;
  for (size_t i = 0; i < count && near; ++i) {
    near = Near(lines[i].x1) && Near(lines[i].y1) && Near(lines[i].x2) && Near(lines[i].y2);
  }
  if (!near) {
    for (size_t i = 0; i < count; ++i) {
      const Line& l = lines[i];
      AddDamage(damage, DrawLine(buffer, l.x1, l.y1, l.x2, l.y2, l.colour));
    }
    return damage;
  }
  // Every run goes down the buffer: a line drawn upwards is run from its
  // other end, which covers the same pixels once its ends are swapped (a
  // tie goes to the smaller coordinate either way).
  runs.entries.clear();
  for (size_t i = 0; i < count; ++i) {
    const Line& l = lines[i];
    if (l.x1 == l.x2 && l.y1 == l.y2) continue;
    AxisLine line = AxesOf(buffer, l.x1, l.y1, l.x2, l.y2);
    const bool downwards = line.flip ? line.majorSign > 0 : (line.minorSign > 0 || line.minorLength == 0);
    int64_t stepFrom = 0;
    if (!downwards) {
      line = AxesOf(buffer, l.x2, l.y2, l.x1, l.y1);
      stepFrom = 1;  // its start is the end the line leaves out; its end is the line's start
    }
    LineRuns::Entry entry;
    DamageBox box;
    if (!StartRun(buffer, line, stepFrom, line.majorLength - 1 + stepFrom, entry.run, box)) continue;
    entry.colour = l.colour;
    AddDamage(damage, box);
    runs.entries.push_back(entry);
  }
  // Band by band, every line in its order: a band stays in the cache while
  // the lines that cross it are drawn there, and each pixel lies in one
  // band, so the picture is the one drawn line after line.
  const int64_t damageTop = damage.Empty() ? buffer.height : damage.top;
  const int64_t damageBottom = damage.Empty() ? 0 : damage.bottom;
  for (int64_t top = damageTop - damageTop % bandRows; top < damageBottom; top += bandRows) {
    const int64_t bottom = std::min<int64_t>(top + bandRows, buffer.height);
    for (LineRuns::Entry& entry : runs.entries) {
      if (entry.run.left > 0 && entry.run.row < bottom) Advance(entry.run, entry.colour, bottom);
    }
  }
  return damage;
}

int32_t CacheBandRows(int32_t height, int32_t stride) {
  constexpr int64_t kWholeBytes = int64_t{8} << 20;
  constexpr int64_t kBandBytes = int64_t{512} << 10;
  const int64_t rowBytes = int64_t{std::max(stride, 1)} * 4;
  if (rowBytes * height <= kWholeBytes) return std::max(height, 1);
  return static_cast<int32_t>(std::max<int64_t>(8, kBandBytes / rowBytes));
}

void BandDamage(const Line* lines, size_t count, int32_t width, int32_t height, int32_t bandRows,
                std::vector<DamageBox>& bands) {
  bands.clear();
  if (width <= 0 || height <= 0 || bandRows <= 0) return;
  const int64_t bandCount = (int64_t{height} + bandRows - 1) / bandRows;
  for (int64_t b = 0; b < bandCount; ++b) {
    const int32_t top = static_cast<int32_t>(b * bandRows);
    bands.push_back({width, top, 0, static_cast<int32_t>(std::min<int64_t>(int64_t{top} + bandRows, height))});
  }
  for (size_t i = 0; i < count; ++i) {
    const Line& l = lines[i];
    if (l.x1 == l.x2 && l.y1 == l.y2) continue;
    const int64_t yLow = std::max<int64_t>(std::min(l.y1, l.y2), 0);
    const int64_t yHigh = std::min<int64_t>(std::max(l.y1, l.y2), int64_t{height} - 1);
    if (yLow > yHigh) continue;
    const int64_t xLow = std::min(l.x1, l.x2), xHigh = std::max(l.x1, l.x2);
    const int64_t dy = int64_t{l.y2} - l.y1;
    const int64_t dx = dy < 0 ? int64_t{l.x1} - l.x2 : int64_t{l.x2} - l.x1;  // over |dy|
    const int64_t rise = dy < 0 ? -dy : dy;
    // A pixel in row r lies within half a row of the exact line, so a
    // band's pixels lie within a column of where the exact line crosses
    // half a row above the band's first row and half a row below its last;
    // far lines, whose products would not fit, take the whole width.
    const bool near = Near(l.x1) && Near(l.x2) && Near(l.y1) && Near(l.y2);
    for (int64_t b = yLow / bandRows; b <= yHigh / bandRows; ++b) {
      DamageBox& band = bands[static_cast<size_t>(b)];
      const int64_t r0 = std::max<int64_t>(band.top, yLow), r1 = std::min<int64_t>(int64_t{band.bottom} - 1, yHigh);
      int64_t left = xLow, right = xHigh;
      if (near && dy != 0) {
        const int64_t a = l.x1 + FloorDiv((2 * (r0 - l.y1) - 1) * dx, 2 * rise);
        const int64_t c = l.x1 + FloorDiv((2 * (r1 - l.y1) + 1) * dx, 2 * rise);
        left = std::max(xLow, std::min(a, c) - 1);
        right = std::min(xHigh, std::max(a, c) + 1);
      }
      left = std::max<int64_t>(left, 0);
      right = std::min<int64_t>(right + 1, width);
      if (left >= right) continue;
      band.left = std::min<int32_t>(band.left, static_cast<int32_t>(left));
      band.right = std::max<int32_t>(band.right, static_cast<int32_t>(right));
    }
  }
}

void CopyRegion(const PixelBuffer& from, PixelBuffer& to, const DamageBox& box) {
  const int32_t left = std::max(box.left, 0);
  const int32_t top = std::max(box.top, 0);
  const int32_t right = std::min({box.right, from.width, to.width});
  const int32_t bottom = std::min({box.bottom, from.height, to.height});
  if (right <= left || bottom <= top) return;
  const std::size_t bytes = static_cast<std::size_t>(right - left) * sizeof(uint32_t);
  for (int32_t y = top; y < bottom; ++y) {
    std::memcpy(to.pixels + static_cast<std::ptrdiff_t>(y) * to.stride + left,
                from.pixels + static_cast<std::ptrdiff_t>(y) * from.stride + left, bytes);
  }
}

void FillBuffer(PixelBuffer& buffer, uint32_t colour) {
  for (int32_t y = 0; y < buffer.height; ++y) {
    uint32_t* row = buffer.pixels + static_cast<std::ptrdiff_t>(y) * buffer.stride;
    std::fill(row, row + buffer.width, colour);
  }
}
