#pragma once
// Which parts of a picture that covers several monitors get one of their
// own, by the setting 複数画面.
#include <cstddef>
#include <cstdint>
#include <vector>

// A rectangle in the window's coordinates, right and bottom excluded.
struct Area {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
};

// The areas of a width × height window that get a picture of their own
// under `monitorMode`, given the monitors in the window's coordinates and
// which of them is the main one: the whole window for one picture over all
// (and for any value that is no mode), each monitor's part of the window
// for one per monitor, the main monitor's part alone for the main one
// only.  Without a monitor that overlaps the window, the whole window.
std::vector<Area> RibbonAreas(int32_t monitorMode, int32_t width, int32_t height, const std::vector<Area>& monitors,
                              std::size_t primary);

