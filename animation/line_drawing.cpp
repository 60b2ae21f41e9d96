#include "animation/line_drawing.h"

#include <algorithm>
#include <cstring>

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
  // (2·major)): the nearest pixel, a tie going to the larger coordinate,
  // which is away from the start when the minor axis grows and towards it
  // when it shrinks.  The first product stays below 2^64: `first` is at most
  // 2^31 and 2·minorLength below 2^33, so unsigned 64-bit arithmetic holds
  // it for any 32-bit coordinates.
  const uint64_t twiceMinor = 2 * static_cast<uint64_t>(line.minorLength);
  const uint64_t twiceMajor = 2 * static_cast<uint64_t>(line.majorLength);
  const uint64_t bias = line.minorSign > 0 ? 0 : 1;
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
  AxisLine line;
  if (Magnitude(dx) >= Magnitude(dy)) {
    line = {x1, y1, Sign(dx), Sign(dy), Magnitude(dx), Magnitude(dy), buffer.width, buffer.height, false};
  } else {
    line = {y1, x1, Sign(dy), Sign(dx), Magnitude(dy), Magnitude(dx), buffer.height, buffer.width, true};
  }
  return Draw(buffer, line, colour);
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
