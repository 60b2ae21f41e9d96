// The floor for the X11 front end's benchmark: a bare Xlib loop that draws
// the same lines in the same colours at the same pace, and does nothing
// else: no events, no settings file, no restarts.  The core only supplies
// the lines, so both programs draw identical pictures.
//
//   x11_bench_floor LINES FRAMES
//
// Draws FRAMES frames on the root window, says "stopped after FRAMES
// frames" once the server has drawn them, then waits to be killed, so that
// the benchmark can read the CPU time of both processes at that moment.
#include <X11/Xlib.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "animation/ribbon.h"

namespace {

unsigned long Clamped(int32_t v) { return static_cast<unsigned long>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: x11_bench_floor LINES FRAMES\n");
    return 2;
  }
  const int lines = std::atoi(argv[1]);
  const int frames = std::atoi(argv[2]);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  XGCValues values;
  values.line_width = 0;
  values.cap_style = CapNotLast;
  const GC gc = XCreateGC(display, root, GCLineWidth | GCCapStyle, &values);

  AnimationState state;
  Settings settings;
  settings.lineCount = lines;
  StartRibbon(state, attributes.width, attributes.height, settings, 1);

  timespec next;
  clock_gettime(CLOCK_MONOTONIC, &next);
  for (int frame = 0; frame < frames; ++frame) {
    next.tv_nsec += 10000000;
    if (next.tv_nsec >= 1000000000) {
      next.tv_nsec -= 1000000000;
      ++next.tv_sec;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    AdvanceRibbon(state);
    for (const Segment& s : state.trail) {
      // Xvfb's visual: red in the high byte.
      XSetForeground(display, gc, Clamped(s.red) << 16 | Clamped(s.green) << 8 | Clamped(s.blue));
      XDrawLine(display, root, gc, s.x1, s.y1, s.x2, s.y2);
    }
    XFlush(display);
  }
  XSync(display, False);
  std::printf("stopped after %d frames\n", frames);
  std::fflush(stdout);
  pause();
  return 0;
}
