#include "animation/monitor_layout.h"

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
