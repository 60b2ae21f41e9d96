#include "animation/monitor_layout.h"

void StartRibbonAmong(AnimationState& state, int32_t width, int32_t height, const Settings& stored, uint32_t seed,
                      std::size_t index, std::size_t count) {
  if (count == 1) {
    StartRibbon(state, width, height, stored, seed);
  } else {
    StartRibbonOwnSequence(state, width, height, stored, RibbonSeed(seed, index));
  }
}

void StartRibbons(std::vector<PlacedRibbon>& ribbons, const std::vector<Area>& areas, const Settings& stored,
                  uint32_t seed) {
  ribbons.assign(areas.size(), PlacedRibbon{});
  for (std::size_t i = 0; i < areas.size(); ++i) {
    PlacedRibbon& ribbon = ribbons[i];
    ribbon.area = areas[i];
    StartRibbonAmong(ribbon.state, ribbon.area.Width(), ribbon.area.Height(), stored, seed, i, areas.size());
  }
}

void AdvanceRibbons(std::vector<PlacedRibbon>& ribbons) {
  for (PlacedRibbon& ribbon : ribbons) AdvanceRibbon(ribbon.state);
}
