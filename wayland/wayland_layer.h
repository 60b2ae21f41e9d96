#pragma once
// The Wayland framework: a full-screen saver on every output of the
// compositor, each output with a hack of its own, as XScreenSaver runs one
// hack per monitor.  It connects, covers each output with an overlay
// layer surface (or, where the compositor has no layer shell, a
// full-screen xdg toplevel), draws a picture each time the compositor's
// frame callback says one will be shown and a frame of the hack is due,
// into shared-memory buffers, and ends on input or the end signals.  It runs any hack through hack/saver_hack.h and knows
// nothing of what the hack draws.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class SaverHack;

struct WaylandLayerOptions {
  const char* program = "";  // the command's name, in messages
  const char* appId = "";    // the app id of its toplevels, the namespace of its layer surfaces
  std::string titleUtf8;     // the title of its toplevels
  // The hack's pace: a frame each period, however fast the compositor
  // shows pictures (each takes the frames due by then; none is shown
  // before its frame is due).  0: a frame a picture, as fast as they are
  // shown.
  int64_t framePeriodNs = 0;
  bool mono = false;  // draw in white and black only
  // The frame-rate overlay on each output: its frame rate and load, once a
  // second, drawn over the hack's picture in its bottom left corner.
  bool showFps = false;
  // For tests and benchmarks: stop drawing each output after that many
  // frames of its start, and say so on standard output, with the number
  // of pictures that showed them, once the last one is on the screen.
  std::optional<int32_t> frameLimit;
};

// An output as the framework tells the program of it, once the output's
// surface has its first size.  Wayland names no primary output.
struct OutputReport {
  uint32_t number = 0;  // in the order outputs appeared, from 0
  std::string name;     // the compositor's name for it; empty when it gives none
  int32_t x = 0, y = 0;  // in the compositor's global space
  int32_t width = 0, height = 0;  // what the hack draws on, in buffer pixels
};

// Makes the hack for an output, which it runs until that output goes away.
using HackFactory = std::function<std::unique_ptr<SaverHack>(const OutputReport& output)>;

// Runs until a key, a button, a touch or pointer travel of more than 4
// pixels reaches one of its surfaces, or the keyboard (or, without the
// layer shell, the activation) goes from its surfaces to another's
// (status 0), the compositor fails or
// goes away (status 1, said on standard error), or an end signal comes,
// which ends the process by that signal.  Hacks are called from this
// thread only.
int RunWaylandLayer(const WaylandLayerOptions& options, const HackFactory& makeHack);
