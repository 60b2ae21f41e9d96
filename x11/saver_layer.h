#pragma once
// The X11 framework, shaped like the Windows saver layer: it opens the
// display, chooses the window (its own, the root, or one it is given),
// handles X errors and events, paces the frames, draws the frame-rate
// overlay and ends on the end signals.  It runs any hack through the
// interface of hack/saver_hack.h and knows nothing of what the hack draws.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class SaverHack;

// Where the framework draws and how it runs.
struct SaverLayerOptions {
  const char* program = "";  // the command's name, in messages and the window's class
  const char* windowClass = "";  // the class of a window of its own (WM_CLASS)
  std::string titleUtf8;  // the title of a window of its own
  std::string displayName;   // empty: $DISPLAY
  bool root = false;         // the root window, unless windowId names one
  // A window of its own over every monitor and every other window, the
  // pointer hidden, that a key, a button, the pointer's travel or the loss
  // of its keyboard ends, as the Windows saver's; over root and windowId.
  bool fullScreen = false;
  unsigned long windowId = 0;  // 0: none given
  int64_t framePeriodNs = 0;
  bool showFps = false;  // the frame-rate overlay
  bool mono = false;     // draw in white and black only
  // For tests and benchmarks: stop drawing after that many frames of each
  // start and say so on standard output.
  std::optional<int32_t> frameLimit;
};

// A rectangle of the surface in its pixels, right and bottom excluded.
struct SurfaceArea {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// What the framework knows of the surface at each start: its size and, on
// a screen's root window or full screen, the monitors (as RandR gives them)
// in the surface's coordinates and which of them is the primary one.  Any other
// window has no monitors here, as has a server that cannot tell them.
struct SurfaceMonitors {
  int32_t width = 0, height = 0;
  std::vector<SurfaceArea> monitors;
  std::size_t primary = 0;
};

// What runs on the surface, as the program decides it: the parts that get
// a hack of their own (none, or one covering the whole surface: a single
// hack over all of it), and the index-th of `count` hacks that run side by
// side, one on each part.
struct HackPlacement {
  std::function<std::vector<SurfaceArea>(const SurfaceMonitors& surface)> parts;
  std::function<std::unique_ptr<SaverHack>(std::size_t index, std::size_t count)> make;
};

// Runs the hacks until the window closes, goes away or an end signal comes,
// and returns the process exit status; after an end signal it does not
// return but ends the process by that signal.  At each start (the window
// shown, a new size) it asks for the parts and makes their hacks anew,
// except that a single hack over the whole surface is reshaped; and again
// when the monitors change, if the parts then change too.  Hacks are
// called from this thread only, and not after the display is closed.
int RunSaverLayer(const SaverLayerOptions& options, const HackPlacement& hacks);
