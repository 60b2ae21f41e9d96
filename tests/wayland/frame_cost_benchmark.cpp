// What one frame of the ribbon at lineCount 999 costs each Linux front end
// on its own side, in one run: on X11, the requests for the trail and the
// X server's drawing of it (a round trip per frame waits for the server to
// finish); on Wayland, bringing the buffer the compositor gave back up to
// date and drawing the trail into it, with two buffers in turn as sway
// hands them back.  The compositor's share of a Wayland frame (taking the
// buffer, compositing the output) is not here, so the two figures are not
// the two front ends' costs: scripts/bench-wayland runs both programs
// whole on a headless sway and on Xvfb and counts the server's CPU time on
// each side.  Run on an X display at least 3840x2160
// (scripts/with-xvfb --size 3840x2160); the X11 figures are skipped
// without one.
#include <X11/Xlib.h>
#include <sys/mman.h>
#include <unistd.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "hack/ribbon_hack.h"
#include "wayland/buffer_canvas.h"
#include "wayland/shm_buffer.h"
#include "x11/x11_drawing.h"

namespace {

const Settings kSettings{999, 900, 0, 0, 8};
constexpr uint32_t kSeed = 1;
// Frames before timing starts: the trail fills, and the ribbon has its
// full length on the screen.
constexpr int kWarmUpFrames = 1000;

void X11Frame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    state.SkipWithError("no X display");
    return;
  }
  const int screen = DefaultScreen(display);
  if (DisplayWidth(display, screen) < width || DisplayHeight(display, screen) < height) {
    XCloseDisplay(display);
    state.SkipWithError("the X display is smaller than the frame");
    return;
  }
  XSetWindowAttributes attributes;
  attributes.background_pixel = BlackPixel(display, screen);
  attributes.override_redirect = True;
  attributes.event_mask = StructureNotifyMask;
  const Window window =
      XCreateWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                    static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                    CWBackPixel | CWOverrideRedirect | CWEventMask, &attributes);
  XMapWindow(display, window);
  for (XEvent event; XNextEvent(display, &event), event.type != MapNotify;) {
  }
  XWindowAttributes shown;
  XGetWindowAttributes(display, window, &shown);
  PixelFormat format;
  MakePixelFormat(shown.visual, shown.depth, format);
  const GC gc = CreateLineGC(display, window);
  X11Canvas canvas(display, window, gc, format, false);
  const std::unique_ptr<SaverHack> hack = MakeRibbonHack(kSettings, kSeed);
  hack->Start(width, height);
  for (int i = 0; i < kWarmUpFrames; ++i) hack->Draw(canvas);
  XSync(display, False);
  for (auto _ : state) {
    hack->Draw(canvas);
    XSync(display, False);
  }
  XFreeGC(display, gc);
  XDestroyWindow(display, window);
  XCloseDisplay(display);
}

void WaylandFrame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  // Shared memory, as the compositor's buffers are.
  const size_t bytes = static_cast<size_t>(width) * height * 4;
  FrameBuffer buffers[2];
  void* memory[2] = {};
  for (int b = 0; b < 2; ++b) {
    int fd = -1;
    const char* error = "";
    memory[b] = MapSharedMemory(bytes, fd, error);
    if (memory[b] == nullptr) {
      state.SkipWithError(error);
      return;
    }
    close(fd);
    buffers[b].pixels = PixelBuffer{static_cast<uint32_t*>(memory[b]), width, height, width};
  }
  SurfaceFrames pictures;
  pictures.Start(buffers[0]);
  const std::unique_ptr<SaverHack> hack = MakeRibbonHack(kSettings, kSeed);
  hack->Start(width, height);
  int next = 1;
  const auto frame = [&] {
    pictures.DrawNext(*hack, buffers[next], buffers[1 - next], false);
    next = 1 - next;
  };
  for (int i = 0; i < kWarmUpFrames; ++i) frame();
  for (auto _ : state) frame();
  for (void* m : memory) munmap(m, bytes);
}

}  // namespace

BENCHMARK(X11Frame)->Args({1920, 1080})->Args({3840, 2160})->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(WaylandFrame)->Args({1920, 1080})->Args({3840, 2160})->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
