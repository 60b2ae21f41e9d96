#pragma once
// A headless Wayland compositor of the test's own, started and stopped by
// the test: sway (which has the layer shell) or weston (which has not), as
// an unprivileged user, with a runtime folder of its own, so that tests
// can run beside each other and beside the X11 and Wine tests.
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
  enum class Kind { Sway, Weston, SwayInSway };
  struct OutputMode {
    int width, height;
  };

  // Starts it with these outputs side by side (weston: one, of the first
  // size); false with `error` saying what it waited for in vain.
  bool Start(Kind kind, const std::vector<OutputMode>& outputs, std::string& error);
  ~CompositorSession();

  // What a client of this compositor needs in its environment ("NAME=value"
  // sets, "NAME" alone removes), as StartYurapon takes it.
  std::vector<std::string> ClientEnvironment() const;

  // swaymsg with these arguments; its exit status.
  int SwayMessage(const std::vector<std::string>& arguments, std::string* output = nullptr) const;

  // The output's names, in the compositor's order.
  std::vector<std::string> OutputNames() const;

  // SwayInSway: unplugs the inner sway's output by closing its window in
  // the outer sway; false when the outer sway had no such window.
  bool UnplugOutput(const std::string& outputName) const;

  // A screenshot of one output by grim; an empty image when it failed.
  Image Screenshot(const std::string& outputName) const;

  const std::string& Folder() const { return folder_.path; }

 private:
  TempFolder folder_;
  std::string runtimeDir_;
  std::string display_;
  std::string swaySocket_;
  pid_t pid_ = -1;
  std::string log_;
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
