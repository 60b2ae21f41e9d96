#pragma once
// The ribbon as a Wayland saver: one ribbon per output, each with a seed
// of its own.
#include "settings/settings.h"
#include "x11/options.h"

// Output 0 takes the run's seed (--seed, or one from the clock and the
// process); output k > 0 takes OutputSeed(that seed, k).
uint32_t OutputSeed(uint32_t runSeed, uint32_t outputNumber);

// Runs it and returns the exit status (an end signal ends the process).
int RunRibbonOnWayland(const X11Options& options, const Settings& settings);
