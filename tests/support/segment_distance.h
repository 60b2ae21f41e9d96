#pragma once
#include <algorithm>
#include <cmath>

#include "animation/ribbon.h"

// How far a point lies from a drawn segment, end points included: what a
// pixel test allows for where a line's pixels may stand.
inline double DistanceToSegment(double px, double py, const Segment& s) {
  const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
  const double lengthSquared = dx * dx + dy * dy;
  const double t = lengthSquared == 0 ? 0 : std::clamp(((px - s.x1) * dx + (py - s.y1) * dy) / lengthSquared, 0.0, 1.0);
  return std::hypot(px - (s.x1 + t * dx), py - (s.y1 + t * dy));
}
