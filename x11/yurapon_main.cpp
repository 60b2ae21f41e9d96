// The ribbon as an X11 program that XScreenSaver can run: on the root
// window, in a window it is given, or in a window of its own.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "animation/random.h"
#include "animation/ribbon.h"
#include "settings/ini_file.h"
#include "x11/config_path.h"
#include "x11/frame_clock.h"
#include "x11/options.h"
#include "x11/x11_drawing.h"

namespace {

constexpr int64_t kFramePeriodMs = 10;
constexpr unsigned kOwnWindowWidth = 800;
constexpr unsigned kOwnWindowHeight = 600;
constexpr const char* kProgram = "yurapon";

volatile sig_atomic_t endRequested = 0;

void OnEndSignal(int) { endRequested = 1; }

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

struct Surface {
  Display* display = nullptr;
  Window window = 0;
  bool ownWindow = false;
  bool rootWindow = false;  // the screen's real root, whose background is restored at the end
  bool gone = false;        // destroyed by its owner
  GC gc = nullptr;
  PixelFormat format;
  int width = 0;
  int height = 0;
  Atom deleteWindow = 0;
};

Surface surface;
AnimationState animation;
X11Options options;
Settings stored;

void SetUtf8Property(Display* display, Window window, const char* name, const std::string& text) {
  const Atom property = XInternAtom(display, name, False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  XChangeProperty(display, window, property, utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
}

void NameWindow(Display* display, Window window) {
  const std::string title = kProgramNameUtf8;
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
  hint.res_name = const_cast<char*>(kProgram);
  hint.res_class = const_cast<char*>("Yurapon");
  XSetClassHint(display, window, &hint);
}

Window CreateOwnWindow(Display* display) {
  const int screen = DefaultScreen(display);
  XSetWindowAttributes attributes;
  attributes.background_pixel = BlackPixel(display, screen);
  attributes.event_mask = StructureNotifyMask | KeyPressMask;
  const Window window =
      XCreateWindow(display, RootWindow(display, screen), 0, 0, kOwnWindowWidth, kOwnWindowHeight, 0,
                    CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
  NameWindow(display, window);
  surface.deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, &surface.deleteWindow, 1);
  XMapWindow(display, window);
  return window;
}

// A new run for the surface's present size: black surface, new seed,
// tables and trail, as the Windows saver does when its window is created.
void StartRun() {
  FillBlack(surface.display, surface.window, surface.gc, surface.format, surface.width, surface.height);
  StartRibbon(animation, surface.width, surface.height, stored,
              options.seed ? *options.seed : static_cast<uint32_t>(std::time(nullptr)));
}

void StepFrame() {
  AdvanceRibbon(animation);
  DrawTrail(surface.display, surface.window, surface.gc, surface.format, animation);
  XFlush(surface.display);
}

bool IsEndKey(XKeyEvent& event) {
  const KeySym key = XLookupKeysym(&event, 0);
  return key == XK_Escape || key == XK_q;
}

enum class Ending { Running, Quit, Failed };

struct LoopState {
  bool mapped = false;
  bool restart = false;
  Ending ending = Ending::Running;
};

void HandleEvent(XEvent& event, LoopState& loop) {
  switch (event.type) {
    case ConfigureNotify:
      if (event.xconfigure.window == surface.window &&
          (event.xconfigure.width != surface.width || event.xconfigure.height != surface.height)) {
        surface.width = event.xconfigure.width;
        surface.height = event.xconfigure.height;
        loop.restart = true;
      }
      return;
    case MapNotify:
      if (event.xmap.window == surface.window && !loop.mapped) {
        loop.mapped = true;
        loop.restart = true;
      }
      return;
    case DestroyNotify:
      if (event.xdestroywindow.window == surface.window) {
        surface.gone = true;
        loop.ending = Ending::Quit;
      }
      return;
    case KeyPress:
      if (surface.ownWindow && IsEndKey(event.xkey)) loop.ending = Ending::Quit;
      return;
    case ClientMessage:
      if (surface.ownWindow && static_cast<Atom>(event.xclient.data.l[0]) == surface.deleteWindow) {
        loop.ending = Ending::Quit;
      }
      return;
    default:
      return;
  }
}

// Waits for X input, a signal or the deadline, whichever comes first.  The
// end signals are blocked everywhere but here, so one that arrives just
// before the wait still ends it at once.
void Wait(int64_t deadline, bool untilDeadline, const sigset_t& waitMask) {
  pollfd fd = {ConnectionNumber(surface.display), POLLIN, 0};
  timespec timeout = {0, 0};
  if (untilDeadline) {
    const int64_t left = deadline - MonotonicNow();
    if (left <= 0) return;
    timeout.tv_sec = left / 1000000000;
    timeout.tv_nsec = left % 1000000000;
  }
  ppoll(&fd, 1, untilDeadline ? &timeout : nullptr, &waitMask);
}

Ending Run(const sigset_t& waitMask) {
  LoopState loop;
  loop.mapped = !surface.ownWindow;
  loop.restart = loop.mapped;
  const int64_t period = kFramePeriodMs * kNanosecondsPerMillisecond;
  int64_t deadline = 0;
  int32_t frames = 0;
  bool animating = false;
  while (loop.ending == Ending::Running) {
    while (XPending(surface.display) > 0) {
      XEvent event;
      XNextEvent(surface.display, &event);
      HandleEvent(event, loop);
    }
    if (endRequested) return Ending::Quit;
    if (lastError.happened) {
      // The window can go away under us, for example a preview window
      // closed with its dialog: that ends the run, not in failure.
      if (lastError.resource == surface.window && (lastError.code == BadWindow || lastError.code == BadDrawable)) {
        return Ending::Quit;
      }
      std::fprintf(stderr, "%s: X error: %s\n", kProgram, lastError.text);
      return Ending::Failed;
    }
    if (loop.ending != Ending::Running) break;

    if (loop.restart && loop.mapped) {
      loop.restart = false;
      StartRun();
      frames = 0;
      animating = true;
      deadline = MonotonicNow() + period;
    }
    const int64_t now = MonotonicNow();
    if (animating && now >= deadline) {
      StepFrame();
      deadline = NextDeadline(deadline, now, period);
      if (options.frameLimit && ++frames == *options.frameLimit) {
        // Everything drawn has reached the screen before it says so.
        XSync(surface.display, False);
        std::printf("stopped after %d frames\n", frames);
        std::fflush(stdout);
        animating = false;
      }
      continue;
    }
    Wait(deadline, animating, waitMask);
  }
  return loop.ending;
}

// The window it draws in, its size and visual.  False, with a message
// printed, when the window cannot be used.
bool OpenSurface(Display* display) {
  surface.display = display;
  const Window root = DefaultRootWindow(display);
  if (options.windowId != 0) {
    surface.window = options.windowId;
  } else if (options.root) {
    surface.window = root;
    surface.rootWindow = true;
  } else {
    surface.window = CreateOwnWindow(display);
    surface.ownWindow = true;
  }

  XWindowAttributes attributes;
  const Status found = XGetWindowAttributes(display, surface.window, &attributes);
  XSync(display, False);
  if (!found || lastError.happened) {
    std::fprintf(stderr, "%s: there is no window 0x%lx on this display\n", kProgram, surface.window);
    return false;
  }
  if (!MakePixelFormat(attributes.visual, attributes.depth, surface.format)) {
    std::fprintf(stderr, "%s: the window 0x%lx does not have a TrueColor visual, which this program needs\n",
                 kProgram, surface.window);
    return false;
  }
  surface.width = attributes.width;
  surface.height = attributes.height;
  if (!surface.ownWindow) {
    // Our own event mask on a window someone else owns: its size changes and
    // its end.  Keys and buttons are the owner's business.
    XSelectInput(display, surface.window, StructureNotifyMask);
  }
  surface.gc = CreateTrailGC(display, surface.window);
  XSync(display, False);
  if (lastError.happened) {
    std::fprintf(stderr, "%s: cannot draw in the window 0x%lx: %s\n", kProgram, surface.window, lastError.text);
    return false;
  }
  return true;
}

void CloseSurface() {
  Display* display = surface.display;
  if (surface.window != 0 && !surface.gone && !lastError.happened) {
    if (surface.ownWindow) {
      XDestroyWindow(display, surface.window);
    } else {
      XSelectInput(display, surface.window, NoEventMask);
      if (surface.rootWindow) XClearWindow(display, surface.window);
    }
  }
  if (surface.gc != nullptr) XFreeGC(display, surface.gc);
  XCloseDisplay(display);
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  if (!ParseOptions(std::vector<std::string>(argv + 1, argv + argc), std::getenv("XSCREENSAVER_WINDOW"), options,
                    error)) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for the options.\n", kProgram, error.c_str(), kProgram);
    return 2;
  }
  if (options.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  stored = WithOverrides(ReadSettingsFile(SettingsFilePath()), options);

  sigset_t endSignals;
  sigemptyset(&endSignals);
  sigaddset(&endSignals, SIGTERM);
  sigaddset(&endSignals, SIGINT);
  sigset_t waitMask;
  sigprocmask(SIG_BLOCK, &endSignals, &waitMask);
  sigdelset(&waitMask, SIGTERM);
  sigdelset(&waitMask, SIGINT);
  struct sigaction action = {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);

  Display* display = XOpenDisplay(options.displayName.empty() ? nullptr : options.displayName.c_str());
  if (display == nullptr) {
    const char* name = options.displayName.empty() ? std::getenv("DISPLAY") : options.displayName.c_str();
    if (name == nullptr || *name == '\0') {
      std::fprintf(stderr, "%s: there is no X display to draw on (DISPLAY is not set)\n", kProgram);
    } else {
      std::fprintf(stderr, "%s: cannot open the X display \"%s\"\n", kProgram, name);
    }
    return 1;
  }
  XSetErrorHandler(OnXError);
  if (!OpenSurface(display)) {
    CloseSurface();
    return 1;
  }
  const Ending ending = Run(waitMask);
  CloseSurface();
  return ending == Ending::Failed ? 1 : 0;
}
