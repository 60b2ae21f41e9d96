#pragma once
// Which parts of the saver's window get a ribbon of their own when it covers
// several monitors, and the ribbons that run there side by side.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "animation/monitor_areas.h"
#include "animation/ribbon.h"
#include "settings/settings.h"

struct PlacedRibbon {
  Area area;
  AnimationState state;  // in the area's own coordinates, from its top left
};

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
