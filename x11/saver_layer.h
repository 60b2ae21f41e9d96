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

class SaverHack;

// Where the framework draws and how it runs.
struct SaverLayerOptions {
  const char* program = "";  // the command's name, in messages and the window's class
  const char* windowClass = "";  // the class of a window of its own (WM_CLASS)
  std::string titleUtf8;  // the title of a window of its own
  std::string displayName;   // empty: $DISPLAY
  bool root = false;         // the root window, unless windowId names one
  unsigned long windowId = 0;  // 0: none given
  int64_t framePeriodNs = 0;
  bool showFps = false;  // the frame-rate overlay
  bool mono = false;     // draw in white and black only
  // For tests and benchmarks: stop drawing after that many frames of each
  // start and say so on standard output.
  std::optional<int32_t> frameLimit;
  // On the root window of a display of several monitors: one picture over
  // all of them (0), one per monitor (1), the main monitor's only (2), as
  // the setting 複数画面.  Anywhere else there is one picture.
  int32_t monitorMode = 0;
};

// Makes the index-th of `count` hacks that run side by side, one on each
// monitor's part of the surface.
using HackMaker = std::function<std::unique_ptr<SaverHack>(std::size_t index, std::size_t count)>;

// Runs the hack until the window closes, goes away or an end signal comes,
// and returns the process exit status; after an end signal it does not
// return but ends the process by that signal.  The hack is called from
// this thread only, and not after the display is closed.
int RunSaverLayer(const SaverLayerOptions& options, SaverHack& hack);

// The same with hacks made as the monitors need them: one for the whole
// surface, or one per monitor with monitorMode 1, each on its own part.
int RunSaverLayer(const SaverLayerOptions& options, const HackMaker& makeHack);
