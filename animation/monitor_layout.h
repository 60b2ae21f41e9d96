#pragma once
// How ribbons that run side by side, one on each monitor, start.
#include <cstddef>
#include <cstdint>

#include "animation/ribbon.h"
#include "animation/ribbon_seeds.h"
#include "settings/settings.h"

// The index-th of `count` ribbons that run side by side, on a surface of
// width × height.  A ribbon alone draws from the process-wide sequence
// seeded with `seed`, as a window with one ribbon always has; each of
// several from a sequence of its own, seeded by RibbonSeed(seed, index).
void StartRibbonAmong(AnimationState& state, int32_t width, int32_t height, const Settings& stored, uint32_t seed,
                      std::size_t index, std::size_t count);
