#include "animation/monitor_layout.h"

#include <algorithm>

namespace {

Area Within(const Area& monitor, int32_t width, int32_t height) {
  Area a;
  a.left = std::max<int32_t>(monitor.left, 0);
  a.top = std::max<int32_t>(monitor.top, 0);
  a.right = std::min(monitor.right, width);
  a.bottom = std::min(monitor.bottom, height);
  return a;
}

}  // namespace

std::vector<Area> RibbonAreas(int32_t monitorMode, int32_t width, int32_t height, const std::vector<Area>& monitors,
                              std::size_t primary) {
  const std::vector<Area> whole{Area{0, 0, width, height}};
  std::vector<Area> areas;
  if (monitorMode == kRibbonPerMonitor) {
    for (const Area& monitor : monitors) {
      const Area part = Within(monitor, width, height);
      if (!part.Empty()) areas.push_back(part);
    }
  } else if (monitorMode == kPrimaryMonitorOnly && primary < monitors.size()) {
    const Area part = Within(monitors[primary], width, height);
    if (!part.Empty()) areas.push_back(part);
  }
  return areas.empty() ? whole : areas;
}

uint32_t RibbonSeed(uint32_t seed, std::size_t index) {
  // A mix of all the seed's bits, so that neighbouring indices land far
  // apart in the generator's one long cycle.
  uint32_t z = seed + 0x9E3779B9u * static_cast<uint32_t>(index + 1);
  z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
  z = (z ^ (z >> 13)) * 0xC2B2AE35u;
  return z ^ (z >> 16);
}

void StartRibbons(std::vector<PlacedRibbon>& ribbons, const std::vector<Area>& areas, const Settings& stored,
                  uint32_t seed) {
  ribbons.assign(areas.size(), PlacedRibbon{});
  for (std::size_t i = 0; i < areas.size(); ++i) {
    PlacedRibbon& ribbon = ribbons[i];
    ribbon.area = areas[i];
    if (areas.size() == 1) {
      StartRibbon(ribbon.state, ribbon.area.Width(), ribbon.area.Height(), stored, seed);
    } else {
      StartRibbonOwnSequence(ribbon.state, ribbon.area.Width(), ribbon.area.Height(), stored, RibbonSeed(seed, i));
    }
  }
}

void AdvanceRibbons(std::vector<PlacedRibbon>& ribbons) {
  for (PlacedRibbon& ribbon : ribbons) AdvanceRibbon(ribbon.state);
}
