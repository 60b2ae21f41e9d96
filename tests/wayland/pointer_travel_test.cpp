#include <gtest/gtest.h>

#include <vector>

#include "wayland/pointer_travel.h"

namespace {

TEST(PointerTravelRule, EndsBeyondFourPixelsOfRealTravel) {
  // Each step is one pointer frame: an enter in one space for all outputs
  // (e) or in a surface's own space (s), a position (p) or a relative
  // motion (r), or several of them in one frame.
  struct Event {
    char kind;
    double x, y;
  };
  struct Row {
    const char* what;
    std::vector<std::vector<Event>> frames;
    bool ends;
  };
  const Row rows[] = {
      {"an enter alone", {{{'e', 500, 300}}}, false},
      {"an enter and its first position", {{{'e', 500, 300}}, {{'p', 10, 10}}}, false},
      {"four pixels across", {{{'p', 10, 10}}, {{'p', 14, 10}}}, false},
      {"four pixels by both axes", {{{'p', 10, 10}}, {{'p', 8, 12}}}, false},
      {"five pixels across", {{{'p', 10, 10}}, {{'p', 15, 10}}}, true},
      {"five pixels by both axes", {{{'p', 10, 10}}, {{'p', 13, 8}}}, true},
      {"a fraction past four", {{{'p', 10, 10}}, {{'p', 10, 14.25}}}, true},
      {"jitter back and forth", {{{'p', 10, 10}}, {{'p', 13, 10}}, {{'p', 7, 10}}, {{'p', 10, 13}}, {{'p', 10, 7}}},
       false},
      {"travel is from the first, not the last", {{{'p', 10, 10}}, {{'p', 13, 10}}, {{'p', 16, 10}}}, true},
      // A compositor that says the pointer entered where it was before the
      // surface went full screen, then moves it by a pixel.
      {"a stale enter, then one pixel", {{{'e', 280, 160}}, {{'p', 301, 200}}, {{'p', 302, 200}}}, false},
      {"a stale enter, then one pixel of relative motion", {{{'e', 280, 160}}, {{'p', 301, 200}, {'r', 1, 0}}},
       false},
      {"a stale enter, then five pixels", {{{'e', 280, 160}}, {{'p', 300, 200}}, {{'p', 305, 200}}}, true},
      // Across the border of two outputs side by side, 640 pixels wide.
      {"three pixels across two outputs", {{{'e', 638, 100}}, {{'p', 639, 100}}, {{'e', 641, 100}}, {{'p', 642, 100}}},
       false},
      {"five pixels across two outputs", {{{'e', 638, 100}}, {{'p', 639, 100}}, {{'e', 641, 100}}, {{'p', 644, 100}}},
       true},
      {"surfaces of their own, three pixels across",
       {{{'p', 637, 100}}, {{'p', 639, 100}}, {{'s', 1, 100}}, {{'p', 1, 100}}, {{'p', 2, 100}}}, false},
      {"surfaces of their own, five pixels across",
       {{{'p', 637, 100}}, {{'p', 639, 100}}, {{'s', 1, 100}}, {{'p', 1, 100}}, {{'p', 4, 100}}}, true},
      {"relative motion across surfaces of their own",
       {{{'p', 639, 100}, {'r', 1, 0}}, {{'s', 1, 100}, {'r', 2, 0}}, {{'p', 3, 100}, {'r', 2, 0}}}, true},
      // The enter of another output's surface, then the motion that
      // brought it there: one move, counted once.
      {"relative motion after an enter of another output",
       {{{'e', 638, 100}},
        {{'p', 639, 100}, {'r', 1, 0}},
        {{'e', 641, 100}},
        {{'r', 2, 0}},
        {{'p', 642, 100}, {'r', 1, 0}}},
       false},
      // A device of absolute positions moves with no relative motion.
      {"positions with motion of nothing", {{{'p', 10, 10}}, {{'p', 20, 10}, {'r', 0, 0}}}, true},
      {"relative motion alone", {{{'r', 3, 0}}, {{'r', 2, 0}}}, true},
  };
  for (const Row& row : rows) {
    PointerTravel travel;
    bool ended = false;
    for (const std::vector<Event>& frame : row.frames) {
      for (const Event& e : frame) {
        if (e.kind == 'e' || e.kind == 's') travel.Entered(e.x, e.y, e.kind == 'e');
        if (e.kind == 'p') travel.At(e.x, e.y);
        if (e.kind == 'r') travel.Relative(e.x, e.y);
      }
      ended = travel.Frame() || ended;
    }
    EXPECT_EQ(ended, row.ends) << row.what;
  }
}

}  // namespace
