#pragma once
// org.freedesktop.ScreenSaver on the session bus, for X11 sessions where
// nobody else offers it: what video players and browsers call to keep the
// screen saver away (Inhibit, UnInhibit).  Each application's inhibit
// holds the watch back until it lets go or leaves the bus.
#include <functional>
#include <memory>
#include <string>

class ScreenSaverService {
 public:
  virtual ~ScreenSaverService() = default;
  virtual int Descriptor() const = 0;
  virtual int TimeoutMs() const = 0;
  // Takes what arrived; false with `why` when the bus is gone.
  virtual bool Dispatch(std::string& why) = 0;
};

// Owns the name on the session bus and calls `hold(true)` for each inhibit
// and `hold(false)` for each release; nullptr with `why` when there is no
// bus or the name has another owner.
std::unique_ptr<ScreenSaverService> OfferScreenSaverService(std::function<void(bool)> hold, std::string& why);
