#pragma once
// Which parts of the saver's window get a ribbon of their own when it covers
// several monitors, and the ribbons that run there side by side.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "animation/monitor_areas.h"
#include "animation/ribbon.h"
#include "animation/ribbon_seeds.h"
#include "settings/settings.h"

struct PlacedRibbon {
  Area area;
  AnimationState state;  // in the area's own coordinates, from its top left
};

// The index-th of `count` ribbons that run side by side, on a surface of
// width × height.  A ribbon alone draws from the process-wide sequence
// seeded with `seed`, as a window with one ribbon always has; each of
// several from a sequence of its own, seeded by RibbonSeed(seed, index).
void StartRibbonAmong(AnimationState& state, int32_t width, int32_t height, const Settings& stored, uint32_t seed,
                      std::size_t index, std::size_t count);

// A ribbon on each area, as StartRibbonAmong starts them.
void StartRibbons(std::vector<PlacedRibbon>& ribbons, const std::vector<Area>& areas, const Settings& stored,
                  uint32_t seed);

// One frame of every ribbon, in order.
void AdvanceRibbons(std::vector<PlacedRibbon>& ribbons);
