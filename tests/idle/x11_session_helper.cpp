// What the idle watcher's X11 tests need from other clients of the
// session, each held until standard input closes:
//   suspend      holds the X server's screen saver back, as a video player
//                does (XScreenSaverSuspend), and says "held";
//   lock-window  maps a red window over the whole screen, as a lock screen
//                does, and says "mapped".
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: x11_session_helper suspend|lock-window\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "x11_session_helper: no display\n");
    return 1;
  }
  if (std::strcmp(argv[1], "suspend") == 0) {
    XScreenSaverSuspend(display, True);
    XSync(display, False);
    std::printf("held\n");
  } else if (std::strcmp(argv[1], "lock-window") == 0) {
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = 0xff0000;
    const Window window =
        XCreateWindow(display, RootWindow(display, screen), 0, 0, DisplayWidth(display, screen),
                      DisplayHeight(display, screen), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect | CWBackPixel, &attributes);
    XSelectInput(display, window, ExposureMask);
    XMapRaised(display, window);
    for (XEvent event;;) {
      XNextEvent(display, &event);
      if (event.type == Expose) break;
    }
    std::printf("mapped\n");
  } else {
    std::fprintf(stderr, "x11_session_helper: no mode %s\n", argv[1]);
    return 2;
  }
  std::fflush(stdout);
  char byte;
  while (read(0, &byte, 1) > 0) {
  }
  XCloseDisplay(display);
  return 0;
}
