#include "linux_program/idle/x11_idle.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <chrono>
#include <cstdlib>


namespace {

// Xlib's own answer to a lost server is to end the process there and then,
// which would leave the saver running and the watcher's lock behind.  These
// only mark the connection gone; the watch loop then ends in order.
int QuietOnLostServer(Display*) { return 0; }
void MarkServerGone(Display*, void* gone) { *static_cast<bool*>(gone) = true; }

class X11Idle final : public IdleSource {
 public:
  X11Idle(Display* display, int eventBase, int waitSeconds)
      : display_(display), eventBase_(eventBase), wait_(waitSeconds) {
    XSetIOErrorHandler(QuietOnLostServer);
    XSetIOErrorExitHandler(display_, MarkServerGone, &gone_);
    root_ = DefaultRootWindow(display_);
    XGetScreenSaver(display_, &old_.timeout, &old_.interval, &old_.preferBlanking, &old_.allowExposures);
    XSetScreenSaver(display_, waitSeconds, old_.interval, old_.preferBlanking, old_.allowExposures);
    XScreenSaverSelectInput(display_, root_, ScreenSaverNotifyMask);
    XFlush(display_);
  }

  ~X11Idle() override {
    if (!gone_) {
      while (holds_ > 0) Hold(false);
      // The server's saver goes back to what it was before the watch.
      XSetScreenSaver(display_, old_.timeout, old_.interval, old_.preferBlanking, old_.allowExposures);
    }
    XCloseDisplay(display_);
  }

  std::string Name() const override { return "the X server's screen saver (MIT-SCREEN-SAVER)"; }
  int Descriptor() const override { return ConnectionNumber(display_); }
  void Flush() override {
    if (!gone_) XFlush(display_);
  }

  bool Dispatch(std::vector<IdleEvent>& events, std::string& why) override {
    if (!gone_) XEventsQueued(display_, QueuedAfterReading);
    if (gone_) {
      why = "the X server has gone";
      return false;
    }
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type != eventBase_ + ScreenSaverNotify) continue;
      const auto& notify = reinterpret_cast<const XScreenSaverNotifyEvent&>(event);
      if (notify.state == ScreenSaverOff) {
        // Only input, or a client resetting the server's saver, turns it
        // off while it is left on: someone is at the machine.
        if (leftOn_) leftOn_ = awaitingUser_ = false;
        continue;
      }
      if (notify.state != ScreenSaverOn) continue;
      if (awaitingUser_) {
        // The server's saver comes on a wait after the last input or the
        // last reset, and the watcher resets no more once locked: on
        // before a wait has passed since the lock, nobody has been here.
        const auto lastActivity = std::chrono::steady_clock::now() - wait_;
        if (lastActivity < awaitingSince_ + std::chrono::seconds(1)) {
          // Left on, as on any locked X session, so that its turning off
          // tells of the next input: a reset here would count as input.
          leftOn_ = true;
          continue;
        }
        awaitingUser_ = false;
      }
      // The server's own saver (a blank screen) never shows: ours does.
      XForceScreenSaver(display_, ScreenSaverReset);
      // The server's timer comes round again under a saver that shows.
      if (!saverShown_) events.push_back(IdleEvent::Idle);
    }
    return true;
  }

  bool PrepareSaver(std::vector<std::string>& saverArguments, std::string&) override {
    saverShown_ = true;
    saverArguments = {"--saver"};
    return true;
  }

  void SaverEnded() override { saverShown_ = false; }
  void AwaitUser() override {
    awaitingUser_ = true;
    awaitingSince_ = std::chrono::steady_clock::now();
  }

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

  Display* display_;
  int eventBase_;
  std::chrono::seconds wait_;
  Window root_ = 0;
  bool saverShown_ = false;
  bool awaitingUser_ = false;  // locked, and no input seen since
  std::chrono::steady_clock::time_point awaitingSince_;
  bool leftOn_ = false;  // the server's saver is on, over the lock
  bool gone_ = false;  // the server went: the connection takes no more requests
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
