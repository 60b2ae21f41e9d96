#pragma once
// The ribbon in the X11 framework: on the root window, in a window it is
// given (XScreenSaver's), or in a window of its own.
#include "linux_program/program_options.h"
#include "settings/settings.h"

// Runs it and returns the exit status (an end signal ends the process).
int RunRibbonOnX11(const ProgramOptions& options, const Settings& settings);
