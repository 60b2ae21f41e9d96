#include "x11/saver_layer.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <vector>

#include "framework_shared/end_signals.h"
#include "framework_shared/frame_clock.h"
#include "framework_shared/frame_rate_meter.h"
#include "hack/saver_hack.h"
#include "x11/fps_overlay.h"
#include "x11/x11_drawing.h"

namespace {

constexpr unsigned kOwnWindowWidth = 800;
constexpr unsigned kOwnWindowHeight = 600;

// Travel of the pointer from where it was when the saver started, in
// pixels across plus down, that the saver lets pass, as Windows does.
constexpr int kPointerTravel = 4;
// How long the saver tries for the keyboard: a window manager that starts
// it from a key of its own may still hold the keyboard for a moment.
constexpr int64_t kKeyboardTriesNs = 500 * 1000000LL;
constexpr long kKeyboardPauseNs = 20 * 1000000L;

// Errors arrive asynchronously; the loop looks at them after each batch.
struct ErrorRecord {
  bool happened = false;
  unsigned char code = 0;
  XID resource = 0;
  char text[200] = "";
};
ErrorRecord lastError;

int OnXError(Display* display, XErrorEvent* event) {
  lastError.happened = true;
  lastError.code = event->error_code;
  lastError.resource = event->resourceid;
  XGetErrorText(display, event->error_code, lastError.text, sizeof lastError.text);
  return 0;
}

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

// The surface and what the layer knows about its window.
const SaverLayerOptions* layer = nullptr;
SaverSurface surface;
bool ownWindow = false;
bool rootWindow = false;  // the screen's real root, whose background is restored at the end
bool saverWindow = false;  // full screen, ended by input
int pointerStartX = 0, pointerStartY = 0;  // where the saver's pointer travel is measured from
// RandR's first event number, where the server tells of monitors changing;
// 0 when nobody asked.
int randrEventBase = 0;
bool windowGone = false;  // destroyed by its owner
Atom deleteWindow = 0;
FpsOverlay fpsOverlay;
bool showFps = false;  // and the overlay could be opened

void SetUtf8Property(Display* display, Window window, const char* name, const std::string& text) {
  const Atom property = XInternAtom(display, name, False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  XChangeProperty(display, window, property, utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
}

void NameWindow(Display* display, Window window) {
  const std::string& title = layer->titleUtf8;
  // Window managers of today read the UTF-8 names; older ones the ICCCM
  // names, which Xlib encodes as compound text when it can.
  SetUtf8Property(display, window, "_NET_WM_NAME", title);
  SetUtf8Property(display, window, "_NET_WM_ICON_NAME", title);
  char* list[] = {const_cast<char*>(title.c_str())};
  XTextProperty text;
  if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &text) == Success) {
    XSetWMName(display, window, &text);
    XSetWMIconName(display, window, &text);
    XFree(text.value);
  }
  XClassHint hint;
  hint.res_name = const_cast<char*>(layer->program);
  hint.res_class = const_cast<char*>(layer->windowClass);
  XSetClassHint(display, window, &hint);
}

Window CreateOwnWindow(Display* display) {
  const int screen = DefaultScreen(display);
  XSetWindowAttributes attributes;
  attributes.background_pixel = BlackPixel(display, screen);
  attributes.event_mask = StructureNotifyMask | ExposureMask | KeyPressMask;
  const Window window =
      XCreateWindow(display, RootWindow(display, screen), 0, 0, kOwnWindowWidth, kOwnWindowHeight, 0,
                    CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
  NameWindow(display, window);
  deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, &deleteWindow, 1);
  XMapWindow(display, window);
  return window;
}

// The saver's window: over every monitor (the root's whole size) and over
// every other window, where no window manager moves it, the pointer hidden.
Window CreateSaverWindow(Display* display) {
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  // A cursor of one pixel that shows nothing.
  const char nothing[1] = {0};
  const Pixmap empty = XCreateBitmapFromData(display, root, nothing, 1, 1);
  XColor black = {};
  const Cursor invisible = XCreatePixmapCursor(display, empty, empty, &black, &black, 0, 0);
  XFreePixmap(display, empty);
  XSetWindowAttributes attributes;
  attributes.background_pixel = BlackPixel(display, screen);
  attributes.override_redirect = True;
  attributes.cursor = invisible;
  attributes.event_mask = StructureNotifyMask | ExposureMask | KeyPressMask | ButtonPressMask | PointerMotionMask |
                          FocusChangeMask | VisibilityChangeMask;
  const Window window = XCreateWindow(
      display, root, 0, 0, static_cast<unsigned>(DisplayWidth(display, screen)),
      static_cast<unsigned>(DisplayHeight(display, screen)), 0, CopyFromParent, InputOutput, CopyFromParent,
      CWBackPixel | CWOverrideRedirect | CWCursor | CWEventMask, &attributes);
  XFreeCursor(display, invisible);
  NameWindow(display, window);
  // The root's size follows the monitors; the window follows the root.
  XSelectInput(display, root, StructureNotifyMask);
  Window rootReturn, child;
  int windowX = 0, windowY = 0;
  unsigned mask = 0;
  XQueryPointer(display, root, &rootReturn, &child, &pointerStartX, &pointerStartY, &windowX, &windowY, &mask);
  XMapRaised(display, window);
  return window;
}

// The keyboard to the saver alone, so that no key reaches another window
// while it shows, and the pointer too where it can be had.  False, with a
// message printed, when another program keeps the keyboard.
bool TakeInput(Display* display, Window window) {
  const int64_t giveUp = MonotonicNow() + kKeyboardTriesNs;
  int grabbed = XGrabKeyboard(display, window, False, GrabModeAsync, GrabModeAsync, CurrentTime);
  while (grabbed != GrabSuccess && MonotonicNow() < giveUp) {
    const timespec pause = {0, kKeyboardPauseNs};
    nanosleep(&pause, nullptr);
    grabbed = XGrabKeyboard(display, window, False, GrabModeAsync, GrabModeAsync, CurrentTime);
  }
  if (grabbed != GrabSuccess) {
    std::fprintf(stderr, "%s: cannot take the keyboard, which %s, so keys would not end the saver\n", layer->program,
                 grabbed == AlreadyGrabbed ? "another program holds" : "the X server keeps frozen");
    return false;
  }
  XGrabPointer(display, window, False, ButtonPressMask | PointerMotionMask, GrabModeAsync, GrabModeAsync, None, None,
               CurrentTime);
  return true;
}

// The window it draws in, its size and visual.  False, with a message
// printed, when the window cannot be used.
bool OpenSurface(Display* display, const SaverLayerOptions& options) {
  surface.display = display;
  const Window root = DefaultRootWindow(display);
  if (options.fullScreen) {
    surface.window = CreateSaverWindow(display);
    ownWindow = true;
    saverWindow = true;
  } else if (options.windowId != 0) {
    surface.window = options.windowId;
  } else if (options.root) {
    surface.window = root;
    rootWindow = true;
  } else {
    surface.window = CreateOwnWindow(display);
    ownWindow = true;
  }
  // A window named by its id may be a screen's root (the desktop itself):
  // it is the desktop's then, as with --root, and gets its background back.
  for (int screen = 0; screen < ScreenCount(display); ++screen) {
    if (surface.window == RootWindow(display, screen)) rootWindow = true;
  }

  XWindowAttributes attributes;
  const Status found = XGetWindowAttributes(display, surface.window, &attributes);
  XSync(display, False);
  if (!found || lastError.happened) {
    std::fprintf(stderr, "%s: there is no window 0x%lx on this display\n", layer->program, surface.window);
    return false;
  }
  if (!MakePixelFormat(attributes.visual, attributes.depth, surface.format)) {
    std::fprintf(stderr, "%s: the window 0x%lx does not have a TrueColor visual, which this program needs\n",
                 layer->program, surface.window);
    return false;
  }
  surface.width = attributes.width;
  surface.height = attributes.height;
  if (saverWindow && !TakeInput(display, surface.window)) return false;
  if (!ownWindow) {
    // Our own event mask on a window someone else owns: its size changes,
    // its end, and what of it is uncovered, which the window need not clear
    // by itself (it may have no background).  Keys and buttons are the
    // owner's business.
    XSelectInput(display, surface.window, StructureNotifyMask | ExposureMask);
  }
  surface.gc = CreateLineGC(display, surface.window);
  surface.mono = options.mono;
  showFps = options.showFps && OpenFpsOverlay(display, surface.window, surface.format, fpsOverlay);
  XSync(display, False);
  if (lastError.happened) {
    std::fprintf(stderr, "%s: cannot draw in the window 0x%lx: %s\n", layer->program, surface.window, lastError.text);
    return false;
  }
  return true;
}

void CloseSurface() {
  Display* display = surface.display;
  if (surface.window != 0 && !windowGone && !lastError.happened) {
    if (ownWindow) {
      XDestroyWindow(display, surface.window);
    } else {
      XSelectInput(display, surface.window, NoEventMask);
      if (rootWindow) XClearWindow(display, surface.window);
    }
  }
  if (surface.gc != nullptr) XFreeGC(display, surface.gc);
  CloseFpsOverlay(display, fpsOverlay);
  XCloseDisplay(display);
}

bool IsEndKey(XKeyEvent& event) {
  const KeySym key = XLookupKeysym(&event, 0);
  return key == XK_Escape || key == XK_q;
}

enum class Ending { Running, Quit, Failed };

// Whether the pointer, now at (x, y) on the root, has gone further from
// where the saver started than it lets pass.
bool TravelledTooFar(int x, int y) {
  const int dx = x - pointerStartX;
  const int dy = y - pointerStartY;
  return (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy) > kPointerTravel;
}

// Input that ends the saver: any key, the left, middle or right button,
// the pointer's travel; and the loss of the keyboard, which then goes to
// whatever took it, seen.
bool EndsSaver(const XEvent& event) {
  switch (event.type) {
    case KeyPress:
      return true;
    case ButtonPress:
      return event.xbutton.button >= Button1 && event.xbutton.button <= Button3;
    case MotionNotify:
      return TravelledTooFar(event.xmotion.x_root, event.xmotion.y_root);
    case FocusOut:
      return event.xfocus.window == surface.window && event.xfocus.mode == NotifyUngrab;
    case UnmapNotify:
      return event.xunmap.window == surface.window;
    default:
      return false;
  }
}

// Where the loop stands.  A start is due only once the window is shown: at
// its first MapNotify for a window of our own, at once for any other.
struct LoopState {
  bool shown = false;
  bool startDue = false;
  bool monitorsCheckDue = false;  // the monitors may have changed
  Ending ending = Ending::Running;
  Region exposed = nullptr;  // what was uncovered and is not yet repainted
};

void HandleEvent(XEvent& event, LoopState& loop) {
  if (saverWindow && EndsSaver(event)) {
    loop.ending = Ending::Quit;
    return;
  }
  if (randrEventBase != 0 &&
      (event.type == randrEventBase + RRScreenChangeNotify || event.type == randrEventBase + RRNotify)) {
    if (event.type == randrEventBase + RRScreenChangeNotify) XRRUpdateConfiguration(&event);
    loop.monitorsCheckDue = true;
    return;
  }
  switch (event.type) {
    case ConfigureNotify:
      // Monitors set or deleted while the root keeps its size come with a
      // ConfigureNotify of the root of the same size on a server without
      // CRTCs (Xvfb), and with nothing of RandR's.
      if (event.xconfigure.window == DefaultRootWindow(surface.display)) {
        loop.monitorsCheckDue = true;
        if (saverWindow && (event.xconfigure.width != surface.width || event.xconfigure.height != surface.height)) {
          XMoveResizeWindow(surface.display, surface.window, 0, 0, static_cast<unsigned>(event.xconfigure.width),
                            static_cast<unsigned>(event.xconfigure.height));
        }
      }
      if (event.xconfigure.window == surface.window &&
          (event.xconfigure.width != surface.width || event.xconfigure.height != surface.height)) {
        surface.width = event.xconfigure.width;
        surface.height = event.xconfigure.height;
        loop.startDue = loop.shown;
      }
      return;
    case MapNotify:
      if (event.xmap.window == surface.window && !loop.shown) {
        loop.shown = true;
        loop.startDue = true;
      }
      return;
    case Expose:
      if (event.xexpose.window == surface.window) {
        XRectangle area = {static_cast<short>(event.xexpose.x), static_cast<short>(event.xexpose.y),
                           static_cast<unsigned short>(event.xexpose.width),
                           static_cast<unsigned short>(event.xexpose.height)};
        XUnionRectWithRegion(&area, loop.exposed, loop.exposed);
      }
      return;
    case DestroyNotify:
      if (event.xdestroywindow.window == surface.window) {
        windowGone = true;
        loop.ending = Ending::Quit;
      }
      return;
    case KeyPress:
      if (ownWindow && IsEndKey(event.xkey)) loop.ending = Ending::Quit;
      return;
    case VisibilityNotify:
      // Nothing stays over the saver, not even a window that no window
      // manager places either.
      if (saverWindow && event.xvisibility.state != VisibilityUnobscured) XRaiseWindow(surface.display, surface.window);
      return;
    case ClientMessage:
      if (ownWindow && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) loop.ending = Ending::Quit;
      return;
    default:
      return;
  }
}

// How the end of a batch of events and errors leaves the run.
Ending CheckErrors() {
  if (!lastError.happened) return Ending::Running;
  // The window can go away under us, for example a preview window closed
  // with its dialog: that ends the run, not in failure.
  if (lastError.resource == surface.window && (lastError.code == BadWindow || lastError.code == BadDrawable)) {
    return Ending::Quit;
  }
  std::fprintf(stderr, "%s: X error: %s\n", layer->program, lastError.text);
  return Ending::Failed;
}

// Waits for X input, an end signal or the deadline, whichever comes
// first; with no deadline, for input or a signal.
void Wait(std::optional<int64_t> deadline) {
  const int wake = EndSignalWakeDescriptor();
  pollfd fds[] = {{ConnectionNumber(surface.display), POLLIN, 0}, {wake, POLLIN, 0}};
  timespec timeout = {0, 0};
  if (deadline) {
    const int64_t left = *deadline - MonotonicNow();
    if (left <= 0) return;
    timeout.tv_sec = left / 1000000000;
    timeout.tv_nsec = left % 1000000000;
  }
  ppoll(fds, wake >= 0 ? 2 : 1, deadline ? &timeout : nullptr, nullptr);
}

// The hacks of a run, each with the canvas of its part of the surface.
struct Pictures {
  std::vector<std::unique_ptr<SaverHack>> hacks;
  std::vector<X11Canvas> canvases;
  bool split = false;  // one per monitor, rather than one over the surface
  std::vector<SurfaceArea> parts;  // where each is
};

// Whether the surface has monitors: the root window, or the saver's over
// all of it.
bool HasMonitors() { return rootWindow || saverWindow; }

// Asks the server to tell of monitors that change.  The root's own
// ConfigureNotify comes as well: the surface's events on the root, the
// saver's own on it for the saver.
void WatchMonitors() {
  int eventBase = 0, errorBase = 0;
  if (!HasMonitors() || !XRRQueryExtension(surface.display, &eventBase, &errorBase)) return;
  randrEventBase = eventBase;
  XRRSelectInput(surface.display, DefaultRootWindow(surface.display),
                 RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
}

bool SameParts(const std::vector<SurfaceArea>& a, const std::vector<SurfaceArea>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].left != b[i].left || a[i].top != b[i].top || a[i].right != b[i].right || a[i].bottom != b[i].bottom) {
      return false;
    }
  }
  return true;
}

// The surface as the program is told of it: on a root window its monitors,
// through RandR.
SurfaceMonitors ReportSurface() {
  SurfaceMonitors report;
  report.width = surface.width;
  report.height = surface.height;
  if (!HasMonitors()) return report;
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  if (!XRRQueryExtension(surface.display, &eventBase, &errorBase) ||
      !XRRQueryVersion(surface.display, &major, &minor) || major < 1 || (major == 1 && minor < 5)) {
    return report;
  }
  int count = 0;
  XRRMonitorInfo* info = XRRGetMonitors(surface.display, DefaultRootWindow(surface.display), True, &count);
  for (int i = 0; i < count; ++i) {
    if (info[i].primary) report.primary = report.monitors.size();
    report.monitors.push_back(
        SurfaceArea{info[i].x, info[i].y, info[i].x + info[i].width, info[i].y + info[i].height});
  }
  if (info != nullptr) XRRFreeMonitors(info);
  return report;
}

bool Empty(const SurfaceArea& part) { return part.right <= part.left || part.bottom <= part.top; }

// The parts the program chose; the whole surface when it chose none.
std::vector<SurfaceArea> PartsOfSurface(const HackPlacement& hacks) {
  std::vector<SurfaceArea> parts = hacks.parts(ReportSurface());
  parts.erase(std::remove_if(parts.begin(), parts.end(), Empty), parts.end());
  if (parts.empty()) parts.push_back(SurfaceArea{0, 0, surface.width, surface.height});
  return parts;
}

X11Canvas CanvasOf(const SurfaceArea& part, bool split) {
  if (!split) return X11Canvas(surface.display, surface.window, surface.gc, surface.format, surface.mono);
  return X11Canvas(surface.display, surface.window, surface.gc, surface.format, surface.mono,
                   CanvasPart{part.left, part.top, static_cast<unsigned>(part.right - part.left),
                              static_cast<unsigned>(part.bottom - part.top)});
}

// A start on a black surface: one hack over all of it, started the first
// time and reshaped after that; or one new hack per monitor, each started
// on its part, as the monitors are now.
void StartPictures(const HackPlacement& hacks, Pictures& pictures) {
  const std::vector<SurfaceArea> parts = PartsOfSurface(hacks);
  pictures.parts = parts;
  const bool split = parts.size() > 1 || parts[0].left != 0 || parts[0].top != 0 || parts[0].right != surface.width ||
                     parts[0].bottom != surface.height;
  if (!split && !pictures.split && !pictures.hacks.empty()) {
    pictures.hacks[0]->Reshape(surface.width, surface.height);
    pictures.canvases.clear();
    pictures.canvases.push_back(CanvasOf(parts[0], false));
    return;
  }
  pictures.hacks.clear();
  pictures.canvases.clear();
  pictures.split = split;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    pictures.hacks.push_back(hacks.make(i, parts.size()));
    pictures.canvases.push_back(CanvasOf(parts[i], split));
    pictures.hacks.back()->Start(parts[i].right - parts[i].left, parts[i].bottom - parts[i].top);
  }
}

// Paints what was uncovered at once, black and then the hacks' pictures,
// limited to that part; the frames alone would take a whole trail's length
// to cover it.
void RepaintExposed(LoopState& loop, Pictures& pictures) {
  if (XEmptyRegion(loop.exposed)) return;
  XSetRegion(surface.display, surface.gc, loop.exposed);
  FillBlack(surface.display, surface.window, surface.gc, surface.format, surface.width, surface.height);
  for (std::size_t i = 0; i < pictures.hacks.size(); ++i) {
    pictures.canvases[i].LimitTo(loop.exposed);
    pictures.hacks[i]->Repaint(pictures.canvases[i]);
    pictures.canvases[i].LimitTo(nullptr);
  }
  XSetClipMask(surface.display, surface.gc, None);
  XFlush(surface.display);
  XDestroyRegion(loop.exposed);
  loop.exposed = XCreateRegion();
}

Ending Run(const SaverLayerOptions& options, const HackPlacement& hacks) {
  LoopState loop;
  loop.exposed = XCreateRegion();
  struct RegionOwner {
    LoopState& loop;
    ~RegionOwner() { XDestroyRegion(loop.exposed); }
  } regionOwner{loop};
  loop.shown = !ownWindow;
  loop.startDue = loop.shown;
  // When the next frame is due; none while nothing is animated (before the
  // first start, after the frame limit).
  std::optional<int64_t> nextFrame;
  int32_t frames = 0;
  FrameRateMeter meter;
  bool started = false;
  Pictures pictures;
  while (loop.ending == Ending::Running) {
    while (XPending(surface.display) > 0) {
      XEvent event;
      XNextEvent(surface.display, &event);
      HandleEvent(event, loop);
    }
    if (EndSignal() != 0) return Ending::Quit;
    const Ending error = CheckErrors();
    if (error != Ending::Running) return error;
    if (loop.ending != Ending::Running) break;

    if (loop.monitorsCheckDue) {
      loop.monitorsCheckDue = false;
      // Monitors that come, go or move start the pictures anew where the
      // program's parts for them change.
      if (started && !loop.startDue && !SameParts(PartsOfSurface(hacks), pictures.parts)) loop.startDue = true;
    }

    if (loop.startDue) {
      loop.startDue = false;
      // The start paints all of it.
      XDestroyRegion(loop.exposed);
      loop.exposed = XCreateRegion();
      FillBlack(surface.display, surface.window, surface.gc, surface.format, surface.width, surface.height);
      StartPictures(hacks, pictures);
      started = true;
      StartFrameRateMeter(meter, MonotonicNow(), ProcessCpuNow());
      frames = 0;
      nextFrame = MonotonicNow() + options.framePeriodNs;
    } else if (started) {
      RepaintExposed(loop, pictures);
    }
    const int64_t now = MonotonicNow();
    if (nextFrame && now >= *nextFrame) {
      for (std::size_t i = 0; i < pictures.hacks.size(); ++i) pictures.hacks[i]->Draw(pictures.canvases[i]);
      if (showFps) {
        CountFrame(meter, now, ProcessCpuNow());
        if (!meter.text.empty()) {
          DrawFpsOverlay(surface.display, surface.window, fpsOverlay, surface.height, meter.text);
        }
      }
      XFlush(surface.display);
      nextFrame = NextDeadline(*nextFrame, now, options.framePeriodNs);
      if (options.frameLimit && ++frames == *options.frameLimit) {
        // Everything drawn has reached the screen before it says so.
        XSync(surface.display, False);
        std::printf("stopped after %d frames\n", frames);
        std::fflush(stdout);
        nextFrame.reset();
      }
      continue;
    }
    Wait(nextFrame);
  }
  return loop.ending;
}

}  // namespace

int RunSaverLayer(const SaverLayerOptions& options, const HackPlacement& hacks) {
  layer = &options;
  std::string problem;
  if (!CatchEndSignals(problem)) std::fprintf(stderr, "%s: %s\n", layer->program, problem.c_str());
  Display* display = XOpenDisplay(options.displayName.empty() ? nullptr : options.displayName.c_str());
  if (display == nullptr) {
    const char* name = options.displayName.empty() ? std::getenv("DISPLAY") : options.displayName.c_str();
    if (name == nullptr || *name == '\0') {
      std::fprintf(stderr, "%s: there is no X display to draw on (DISPLAY is not set)\n", layer->program);
    } else {
      std::fprintf(stderr, "%s: cannot open the X display \"%s\"\n", layer->program, name);
    }
    return 1;
  }
  XSetErrorHandler(OnXError);
  if (!OpenSurface(display, options)) {
    CloseSurface();
    return 1;
  }
  WatchMonitors();
  const Ending ending = Run(options, hacks);
  CloseSurface();
  if (EndSignal() != 0) EndBySignal(EndSignal());
  return ending == Ending::Failed ? 1 : 0;
}
