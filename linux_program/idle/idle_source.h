#pragma once
// What a session offers for telling that nobody is at the machine: one
// kind per desktop (the Wayland idle protocols, mutter's idle monitor, the
// X server's own screen saver), each behind this interface, so that the
// watch loop that starts the saver and locks the session is one for all.
#include <string>
#include <vector>

enum class IdleEvent {
  Idle,      // the session has been idle for the wait: start the saver
  EndSaver,  // input the saver itself cannot see ended it
};

class IdleSource {
 public:
  virtual ~IdleSource() = default;
  // What it watches through, for the watcher's messages.
  virtual std::string Name() const = 0;
  // The descriptor to wait on; -1 for none.
  virtual int Descriptor() const = 0;
  // Writes what is waiting to be sent; called before every wait.
  virtual void Flush() {}
  // Milliseconds until the source needs Dispatch without its descriptor
  // being readable; -1 for never.
  virtual int TimeoutMs() const { return -1; }
  // Takes what has arrived.  False when the session is gone, with `why`.
  virtual bool Dispatch(std::vector<IdleEvent>& events, std::string& why) = 0;
  // Readies the screen for the saver and gives the options it is started
  // with; false when it must not start now (with `why`).
  virtual bool PrepareSaver(std::vector<std::string>& saverArguments, std::string& why) = 0;
  // The saver has ended, by itself or by the watcher.
  virtual void SaverEnded() {}
  // The session is locked: no Idle until someone has been at the machine
  // again, or the saver would come back over the lock screen.  Sources
  // whose idle notice comes again only after input need nothing here.
  virtual void AwaitUser() {}
};
