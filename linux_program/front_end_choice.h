#pragma once
// Which front end a run of the program takes: X11 (an XScreenSaver hack, or
// a window of its own), or a saver on every output of a Wayland compositor.
#include <string>

#include "linux_program/program_options.h"

enum class FrontEnd { X11, Wayland };

// Wayland when --wayland is given, or when WAYLAND_DISPLAY is set and
// DISPLAY is not and XScreenSaver did not start it; X11 otherwise.  False,
// with `error` saying why in a sentence, when an option given means
// something on X11 only and the run is to take Wayland.
bool ChooseFrontEnd(const ProgramOptions& options, const char* waylandDisplay, const char* display, FrontEnd& frontEnd,
                    std::string& error);
