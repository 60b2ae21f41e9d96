#pragma once
// Which parts of the saver's window get a ribbon of their own when it covers
// several monitors, and the ribbons that run there side by side.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "animation/ribbon.h"
#include "settings/settings.h"

// A rectangle in the window's coordinates, right and bottom excluded.
struct Area {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
};

struct PlacedRibbon {
  Area area;
  AnimationState state;  // in the area's own coordinates, from its top left
};

// The areas of a width × height window that get a ribbon under
// `monitorMode`, given the monitors in the window's coordinates and which
// of them is the main one: the whole window for one ribbon over all (and
// for any value that is no mode), each monitor's part of the window for a
// ribbon per monitor, the main monitor's part alone for the main one only.
// Without a monitor that overlaps the window, the whole window.
std::vector<Area> RibbonAreas(int32_t monitorMode, int32_t width, int32_t height, const std::vector<Area>& monitors,
                              std::size_t primary);

// The seed of the index-th of several ribbons, far from every other's in
// the generator's sequence.
uint32_t RibbonSeed(uint32_t seed, std::size_t index);

// A ribbon on each area.  A ribbon alone draws from the process-wide
// sequence seeded with `seed`, as a window with one ribbon always has;
// several draw each from a sequence of their own.
void StartRibbons(std::vector<PlacedRibbon>& ribbons, const std::vector<Area>& areas, const Settings& stored,
                  uint32_t seed);

// One frame of every ribbon, in order.
void AdvanceRibbons(std::vector<PlacedRibbon>& ribbons);
