#pragma once
// The Wayland framework: a full-screen saver on every output of the
// compositor, each output with a hack of its own, as XScreenSaver runs one
// hack per monitor.  It connects, covers each output with an overlay
// layer surface (or, where the compositor has no layer shell, a
// full-screen xdg toplevel), paces frames by the compositor's frame
// callbacks, draws into shared-memory buffers and ends on input or the
// end signals.  It runs any hack through hack/saver_hack.h and knows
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
  // Frames come no closer together than this (and no faster than the
  // compositor shows them).
  int64_t framePeriodNs = 0;
  bool mono = false;  // draw in white and black only
  // The frame rate and the load of each output, once a second: on standard
  // error, as a layer surface has no fonts to draw an overlay with.
  bool showFps = false;
  // For tests and benchmarks: stop drawing each output after that many
  // frames of its start, and say so on standard output once the last one
  // is on the screen.
  std::optional<int32_t> frameLimit;
};

// Makes the hack for the `outputNumber`th output to appear (from 0), which
// it runs until that output goes away.
using HackFactory = std::function<std::unique_ptr<SaverHack>(uint32_t outputNumber)>;

// Runs until a key, a button, a touch or pointer travel of more than 4
// pixels reaches one of its surfaces, or the keyboard (or, without the
// layer shell, the activation) goes from its surfaces to another's
// (status 0), the compositor fails or
// goes away (status 1, said on standard error), or an end signal comes,
// which ends the process by that signal.  Hacks are called from this
// thread only.
int RunWaylandLayer(const WaylandLayerOptions& options, const HackFactory& makeHack);
