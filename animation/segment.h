#pragma once
#include <cstdint>

// One trail position: end points A (x1, y1) and B (x2, y2), then its colour.
// The four coordinates come first and in this order so that they can be
// handed to a polyline call as two points.
struct Segment {
  int32_t x1, y1, x2, y2;
  int32_t red, green, blue;
};
