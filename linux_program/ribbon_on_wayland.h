#pragma once
// The ribbon as a Wayland saver: one ribbon per output, each drawing from a
// random sequence of its own.
#include <cstdint>
#include <memory>
#include <optional>

#include "hack/saver_hack.h"
#include "settings/settings.h"
#include "linux_program/program_options.h"

// The ribbon of the `outputNumber`th output to appear (from 0).  Outputs
// come and go while it runs, so every ribbon is one of several side by
// side: it draws from its own sequence, seeded as the X11 program seeds the
// ribbons of several monitors (RibbonSeed of the seed and the number).
std::unique_ptr<SaverHack> MakeOutputRibbon(const Settings& settings, std::optional<uint32_t> seed,
                                            uint32_t outputNumber);

// Runs it and returns the exit status (an end signal ends the process).
int RunRibbonOnWayland(const ProgramOptions& options, const Settings& settings);
