#pragma once
// A headless Wayland compositor of the test's own, started and stopped by
// the test: sway and KWin (which have the layer shell), weston and mutter
// (which have not), as an unprivileged user, with a runtime folder (and,
// for KWin and mutter, a session bus) of its own, so that tests can run
// beside each other and beside the X11 and Wine tests.
//
// Sway's headless outputs cannot be turned off or unplugged while it runs
// (sway says success, and its log says the output refused), so a test that
// needs an output to go runs sway inside another, headless, sway: each of
// the inner sway's outputs is a window of the outer one, and closing that
// window unplugs the output.  Its outputs' names are WL-1, WL-2, …; one
// added later gets the next number.
#include <sys/types.h>

#include <string>
#include <vector>

#include "x11/x11_test_support.h"

// Runs a command to its end (at most `timeoutSeconds`) and returns its exit
// status, or -1; its standard output goes to `output` when given.
int RunCommand(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               std::string* output = nullptr, double timeoutSeconds = 60);

class CompositorSession {
 public:
  enum class Kind { Sway, Weston, KWin, Mutter, SwayInSway };
  struct OutputMode {
    int width, height;
    int refresh = 0;  // in Hz (sway only); 0: the compositor's own
  };

  // Starts it with these outputs side by side (weston: one, of the first
  // size; KWin and mutter: all of the first size), each at `scale` (sway
  // and KWin);
  // false with `error` saying what it waited for in vain.
  bool Start(Kind kind, const std::vector<OutputMode>& outputs, std::string& error, double scale = 1);
  ~CompositorSession();

  // What a client of this compositor needs in its environment ("NAME=value"
  // sets, "NAME" alone removes), as StartYurapon takes it.
  std::vector<std::string> ClientEnvironment() const;

  // swaymsg with these arguments; its exit status.
  int SwayMessage(const std::vector<std::string>& arguments, std::string* output = nullptr) const;

  // The output's names, in the compositor's order (sway only).
  std::vector<std::string> OutputNames() const;

  // SwayInSway: unplugs the inner sway's output by closing its window in
  // the outer sway; false when the outer sway had no such window.
  bool UnplugOutput(const std::string& outputName) const;

  // The names of the globals the compositor offers a client, one for each.
  std::vector<std::string> Globals() const;

  // Runs a command as the compositor's own user, in its environment: what
  // must reach its session bus needs that.
  std::vector<std::string> AsItsUser(const std::vector<std::string>& argv) const;

  // The compositor's log so far, for a failure's message.
  std::string Log() const;

  // A screenshot of one output by grim; an empty image when it failed.
  Image Screenshot(const std::string& outputName) const;

  const std::string& Folder() const { return folder_.path; }

  // The X server mutter is nested in (":N"), where xdotool's input goes.
  const std::string& XDisplay() const { return xDisplay_; }

 private:
  bool StartXServer(const OutputMode& size, std::string& error);
  void StopCompositor();

  TempFolder folder_;
  Kind kind_ = Kind::Sway;
  std::string runtimeDir_;
  std::string display_;
  std::string swaySocket_;
  std::string busAddressFile_;
  pid_t pid_ = -1;
  std::string log_;
  pid_t xServerPid_ = -1;
  std::string xDisplay_;
  // SwayInSway: the outer sway, whose windows are the outputs.
  pid_t outerPid_ = -1;
  std::string outerSwaySocket_;
};

// Polls `condition` until it holds or `timeoutSeconds` pass.
template <typename Condition>
bool WaitUntil(Condition condition, double timeoutSeconds);

double MonotonicSeconds();
void PauseBriefly();  // between two polls of a condition

template <typename Condition>
bool WaitUntil(Condition condition, double timeoutSeconds) {
  const double end = MonotonicSeconds() + timeoutSeconds;
  for (;;) {
    if (condition()) return true;
    if (MonotonicSeconds() > end) return false;
    PauseBriefly();
  }
}
