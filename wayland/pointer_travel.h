#pragma once
// The saver's rule for the pointer: it ends when the pointer has travelled
// more than 4 pixels (|dx| + |dy|) from where it was first seen moving, so
// that a pointer that merely enters the saver's surface, or jitters by a
// pixel, does not end it.
//
// Travel is counted as the pointer really moved.  Once the compositor has
// given the pointer's own motion, that alone is counted (an enter of
// another output's surface and the motion that follows it are one move);
// until then, the change of its position.  Positions are in one space for
// all outputs where the compositor says where each output lies (then a
// move from one output's surface to another's counts); otherwise each
// surface has coordinates of its own, and the first position after an
// enter is a new reference.  The position a first enter gives is never a
// reference: a compositor may give the place the pointer had before the
// surface went full screen.
#include <optional>

class PointerTravel {
 public:
  static constexpr double kMostTravel = 4;

  // The pointer entered one of the saver's surfaces at this position;
  // `sameSpace` when it is in the same space as the positions before.
  void Entered(double x, double y, bool sameSpace) {
    if (!sameSpace) {
      last_.reset();
    } else if (last_) {
      At(x, y);
    }
  }

  // A position of the pointer over the surface it entered.
  void At(double x, double y) {
    if (last_) {
      positionMoved_.x += x - last_->x;
      positionMoved_.y += y - last_->y;
    }
    last_ = Point{x, y};
  }

  // The compositor's own account of a move.
  void Relative(double dx, double dy) {
    relativeMoved_.x += dx;
    relativeMoved_.y += dy;
    hasRelative_ = hasRelative_ || dx != 0 || dy != 0;
  }

  // One pointer frame's events are in: true once the pointer has gone too
  // far.
  bool Frame() {
    relativeSeen_ = relativeSeen_ || hasRelative_;
    const Point moved = relativeSeen_ ? relativeMoved_ : positionMoved_;
    travelled_.x += moved.x;
    travelled_.y += moved.y;
    relativeMoved_ = positionMoved_ = Point{0, 0};
    hasRelative_ = false;
    const double dx = travelled_.x < 0 ? -travelled_.x : travelled_.x;
    const double dy = travelled_.y < 0 ? -travelled_.y : travelled_.y;
    return dx + dy > kMostTravel;
  }

 private:
  struct Point {
    double x, y;
  };
  std::optional<Point> last_;
  Point positionMoved_{0, 0};
  Point relativeMoved_{0, 0};
  bool hasRelative_ = false;
  bool relativeSeen_ = false;
  Point travelled_{0, 0};
};
