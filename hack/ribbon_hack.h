#pragma once
// The ribbon as a hack: each start (and each new size) seeds the generator
// and builds a new ribbon for the surface; each frame moves it one step
// and draws its whole trail, oldest segment first, so the black oldest
// one erases what the ribbon left behind.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "animation/ribbon.h"
#include "hack/saver_hack.h"
#include "settings/settings.h"

// `settings` are the stored settings with this run's overrides (the ribbon
// clamps them itself); `seed` the seed of every start (the Windows saver's
// run seed, or a fixed one for tests), or none for a new one from the clock
// and the process at each start.  The
// index-th of `count` ribbons that run side by side, one per monitor, draws
// from a random sequence of its own, seeded from the seed and its index;
// a ribbon alone draws from the process's.
std::unique_ptr<SaverHack> MakeRibbonHack(const Settings& settings, std::optional<uint32_t> seed,
                                          std::size_t index = 0, std::size_t count = 1);

// The ribbon that a hack made by MakeRibbonHack runs, for those that check
// what it draws; nullptr for any other hack.
const AnimationState* RibbonAnimation(const SaverHack& hack);
