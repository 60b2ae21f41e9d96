#include "animation/monitor_layout.h"

void StartRibbonAmong(AnimationState& state, int32_t width, int32_t height, const Settings& stored, uint32_t seed,
                      std::size_t index, std::size_t count) {
  if (count == 1) {
    StartRibbon(state, width, height, stored, seed);
  } else {
    StartRibbonOwnSequence(state, width, height, stored, RibbonSeed(seed, index));
  }
}
