#pragma once
// The ribbon as the saver layer runs it: each start seeds the generator
// and builds a new ribbon for the surface's size; each frame moves it one
// step and draws its whole trail.
#include <cstdint>
#include <optional>

#include "settings/settings.h"

// What every start uses, set before the layer runs: the settings (stored
// and overridden; the ribbon clamps them itself), and a fixed seed for
// tests, or none for a new one from the clock and the process at each
// start.
extern Settings ribbonSettings;
extern std::optional<uint32_t> ribbonSeed;
