#pragma once
// The saver's rule for the pointer: it ends when the pointer has travelled
// more than 4 pixels (|dx| + |dy|) from where it was first seen, so that a
// pointer that merely enters the saver's surface, or jitters by a pixel,
// does not end it.  Positions are in the compositor's global space.
#include <optional>

class PointerTravel {
 public:
  static constexpr double kMostTravel = 4;

  // A position of the pointer; true once it has gone too far.
  bool Moved(double x, double y) {
    if (!start_) {
      start_ = Point{x, y};
      return false;
    }
    const double dx = x > start_->x ? x - start_->x : start_->x - x;
    const double dy = y > start_->y ? y - start_->y : start_->y - y;
    return dx + dy > kMostTravel;
  }

 private:
  struct Point {
    double x, y;
  };
  std::optional<Point> start_;
};
