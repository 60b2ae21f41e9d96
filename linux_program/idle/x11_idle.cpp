#include "linux_program/idle/x11_idle.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/scrnsaver.h>

#include <cstdlib>


namespace {

// Travel the saver forgives, as the Windows saver does.
constexpr int kForgivenTravel = 4;

class X11Idle final : public IdleSource {
 public:
  X11Idle(Display* display, int eventBase, int waitSeconds) : display_(display), eventBase_(eventBase) {
    root_ = DefaultRootWindow(display_);
    XGetScreenSaver(display_, &old_.timeout, &old_.interval, &old_.preferBlanking, &old_.allowExposures);
    XSetScreenSaver(display_, waitSeconds, old_.interval, old_.preferBlanking, old_.allowExposures);
    XScreenSaverSelectInput(display_, root_, ScreenSaverNotifyMask);
    XFlush(display_);
  }

  ~X11Idle() override {
    RemoveCover();
    while (holds_ > 0) Hold(false);
    // The server's saver goes back to what it was before the watch.
    XSetScreenSaver(display_, old_.timeout, old_.interval, old_.preferBlanking, old_.allowExposures);
    XCloseDisplay(display_);
  }

  std::string Name() const override { return "the X server's screen saver (MIT-SCREEN-SAVER)"; }
  int Descriptor() const override { return ConnectionNumber(display_); }
  void Flush() override { XFlush(display_); }

  bool Dispatch(std::vector<IdleEvent>& events, std::string& why) override {
    // Xlib ends the process when the server goes; a check first says so
    // in a sentence instead.
    if (XEventsQueued(display_, QueuedAfterReading) < 0) {
      why = "the X server has gone";
      return false;
    }
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == eventBase_ + ScreenSaverNotify) {
        const auto& notify = reinterpret_cast<const XScreenSaverNotifyEvent&>(event);
        if (notify.state == ScreenSaverOn) {
          if (cover_ != 0) {
            // The server's timer came round again under the saver.
            XForceScreenSaver(display_, ScreenSaverReset);
          } else {
            events.push_back(IdleEvent::Idle);
          }
        }
        continue;
      }
      if (cover_ == 0 || event.xany.window != cover_) continue;
      switch (event.type) {
        case KeyPress:
        case ButtonPress:
          events.push_back(IdleEvent::EndSaver);
          break;
        case MotionNotify:
          if (std::abs(event.xmotion.x_root - startX_) + std::abs(event.xmotion.y_root - startY_) > kForgivenTravel) {
            events.push_back(IdleEvent::EndSaver);
          }
          break;
        case VisibilityNotify:
          // A window that comes up over the saver is put under it again.
          if (event.xvisibility.state != VisibilityUnobscured) XRaiseWindow(display_, cover_);
          break;
        default:
          break;
      }
    }
    return true;
  }

  bool PrepareSaver(std::vector<std::string>& saverArguments, std::string& why) override {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display_, DefaultScreen(display_));
    attributes.event_mask = KeyPressMask | ButtonPressMask | PointerMotionMask | VisibilityChangeMask;
    attributes.cursor = InvisibleCursor();
    cover_ = XCreateWindow(display_, root_, 0, 0, DisplayWidth(display_, DefaultScreen(display_)),
                           DisplayHeight(display_, DefaultScreen(display_)), 0, CopyFromParent, InputOutput,
                           CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask | CWCursor, &attributes);
    XStoreName(display_, cover_, "yurapon-idle");
    XMapRaised(display_, cover_);
    const int keyboard = XGrabKeyboard(display_, cover_, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    const int pointer = XGrabPointer(display_, cover_, False, ButtonPressMask | PointerMotionMask, GrabModeAsync,
                                     GrabModeAsync, None, attributes.cursor, CurrentTime);
    XForceScreenSaver(display_, ScreenSaverReset);
    if (keyboard != GrabSuccess || pointer != GrabSuccess) {
      // Something holds the keyboard or pointer (an open menu, a lock
      // screen): a saver that could not see input must not cover it.
      RemoveCover();
      why = keyboard != GrabSuccess ? "another program holds the keyboard" : "another program holds the pointer";
      return false;
    }
    Window rootReturn, childReturn;
    int x = 0, y = 0;
    unsigned int mask = 0;
    XQueryPointer(display_, root_, &rootReturn, &childReturn, &startX_, &startY_, &x, &y, &mask);
    XSync(display_, False);
    saverArguments = {"--window-id", std::to_string(cover_)};
    return true;
  }

  void SaverEnded() override { RemoveCover(); }

  void Hold(bool hold) {
    if (hold) {
      if (holds_++ == 0) XScreenSaverSuspend(display_, True);
    } else if (holds_ > 0) {
      if (--holds_ == 0) XScreenSaverSuspend(display_, False);
    }
    XFlush(display_);
  }

 private:
  struct ServerSaver {
    int timeout = 0, interval = 0, preferBlanking = 0, allowExposures = 0;
  };

  Cursor InvisibleCursor() {
    if (invisible_ != 0) return invisible_;
    const char none[1] = {0};
    const Pixmap empty = XCreateBitmapFromData(display_, root_, none, 1, 1);
    XColor black{};
    invisible_ = XCreatePixmapCursor(display_, empty, empty, &black, &black, 0, 0);
    XFreePixmap(display_, empty);
    return invisible_;
  }

  void RemoveCover() {
    if (cover_ == 0) return;
    XUngrabKeyboard(display_, CurrentTime);
    XUngrabPointer(display_, CurrentTime);
    XDestroyWindow(display_, cover_);
    cover_ = 0;
    XFlush(display_);
  }

  Display* display_;
  int eventBase_;
  Window root_ = 0;
  Window cover_ = 0;
  Cursor invisible_ = 0;
  int startX_ = 0, startY_ = 0;
  int holds_ = 0;
  ServerSaver old_;
};

}  // namespace

namespace {

// XScreenSaver marks the root window of the display it watches.
bool XScreenSaverRuns(Display* display) {
  for (const char* name : {"_SCREENSAVER_VERSION", "_SCREENSAVER_STATUS"}) {
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None) continue;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int result = XGetWindowProperty(display, DefaultRootWindow(display), atom, 0, 1, False, AnyPropertyType,
                                          &type, &format, &count, &after, &data);
    if (data != nullptr) XFree(data);
    if (result == Success && type != None) return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<IdleSource> OpenX11Idle(int waitSeconds, bool& anotherSaver, std::string& why) {
  anotherSaver = false;
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') {
    why = "no X display ($DISPLAY is not set)";
    return nullptr;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    why = std::string("cannot open the X display ") + name;
    return nullptr;
  }
  if (XScreenSaverRuns(display)) {
    XCloseDisplay(display);
    anotherSaver = true;
    why = "xscreensaver runs this session's screen saver; leaving the job to it";
    return nullptr;
  }
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase) ||
      !XScreenSaverQueryVersion(display, &major, &minor)) {
    XCloseDisplay(display);
    why = std::string("the X server of ") + name + " has no MIT-SCREEN-SAVER extension";
    return nullptr;
  }
  return std::make_unique<X11Idle>(display, eventBase, waitSeconds);
}

void HoldX11Idle(IdleSource& source, bool hold) {
  if (auto* x11 = dynamic_cast<X11Idle*>(&source)) x11->Hold(hold);
}
