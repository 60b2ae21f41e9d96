#pragma once
// A helper process that holds an input device on a compositor for the
// test (fake_input_holder on KWin, virtual_pointer_holder on sway): it says "ready" once the compositor has
// the device, takes one command a line on its standard input, says "done"
// once the compositor has each, and lets the device go when its standard
// input closes.  focus_taker, a window of the tests' own, is run the same
// way, with "mapped" for its "ready".
#include <sys/types.h>

#include <string>
#include <vector>

class InputHolder {
 public:
  InputHolder() = default;
  InputHolder(const InputHolder&) = delete;
  InputHolder& operator=(const InputHolder&) = delete;
  ~InputHolder();

  // Starts it and waits for its `ready` line (none when `ready` is empty);
  // false with `error` saying why not.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
             std::string& error, const std::string& ready = "ready");

  // Writes `text` on its standard input as it is.
  bool Write(const std::string& text);

  // Sends one command and waits for its "done".
  bool Send(const std::string& command);

  // Waits for a line that says exactly `line`, passing over others.
  bool WaitForLine(const std::string& line, double timeoutSeconds);

  // Everything it has said so far.
  const std::string& Said();

  // Closes its standard input and waits for it to end; a helper that does
  // not end, or ends with a status other than 0, fails the test.
  void Stop();

 private:

  std::string name_;
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string unread_;
  std::string said_;
};
