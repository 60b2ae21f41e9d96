#pragma once
// Our X11 saver layer, shaped like the Windows one: it opens the display,
// chooses the window (its own, the root, or one it is given), handles X
// errors and events, paces the frames and ends on the end signals.  The
// program plugs in through the two functions it must define below, and
// only draws.
#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <string>

#include "x11/x11_drawing.h"

// The command's name, in messages and the window's class.
constexpr const char* kProgram = "yurapon";

// The window a run draws in and what drawing in it takes.
struct SaverSurface {
  Display* display = nullptr;
  Window window = 0;
  GC gc = nullptr;
  PixelFormat format;
  int width = 0;
  int height = 0;
  bool mono = false;  // draw in white and black only
};

// Where the layer draws and how it runs.
struct SaverLayerOptions {
  std::string displayName;   // empty: $DISPLAY
  bool root = false;         // the root window, unless windowId names one
  unsigned long windowId = 0;  // 0: none given
  int64_t framePeriodNs = 0;
  bool showFps = false;  // the frame-rate overlay
  bool mono = false;
  // For tests and benchmarks: stop drawing after that many frames of each
  // start and say so on standard output.
  std::optional<int32_t> frameLimit;
};

// Defined by the program.  A run starts on a surface just filled with
// black, when the window is first shown and whenever its size changes.
void StartSaverRun(const SaverSurface& surface);
void DrawSaverFrame(const SaverSurface& surface);

// Runs until the window closes, goes away or an end signal comes, and
// returns the process exit status.
int RunSaverLayer(const SaverLayerOptions& options);
