// GoogleTest first: compositor_session.h brings in Xlib, which defines None
// and Bool as macros.
#include <gtest/gtest.h>

#include "input_holder.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "compositor_session.h"
#include "support/environment.h"

namespace {

constexpr double kDeadline = 30;

}  // namespace

InputHolder::~InputHolder() { Stop(); }

bool InputHolder::Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                        std::string& error, const std::string& ready) {
  int in[2], out[2];
  // Close-on-exec, so that no other child of the test holds its standard
  // input open after Stop closes it: the dup2 below keeps the helper's own.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
    error = "pipe failed";
    return false;
  }
  name_.clear();
  for (const std::string& a : argv) name_ += (name_.empty() ? "" : " ") + a;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[1]);
    close(out[0]);
    ExecWithEnvironment(argv, environment);
  }
  close(in[0]);
  close(out[1]);
  in_ = in[1];
  out_ = out[0];
  // A helper that died must not take the test with it on a write.
  signal(SIGPIPE, SIG_IGN);
  if (!ready.empty() && !WaitForLine(ready, kDeadline)) {
    error = "the helper " + name_ + " did not say \"" + ready + "\"";
    return false;
  }
  return true;
}

bool InputHolder::Write(const std::string& text) {
  return in_ >= 0 && write(in_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

bool InputHolder::Send(const std::string& command) { return Write(command + "\n") && WaitForLine("done", kDeadline); }

bool InputHolder::WaitForLine(const std::string& line, double timeoutSeconds) {
  const double end = MonotonicSeconds() + timeoutSeconds;
  for (;;) {
    const size_t newline = unread_.find('\n');
    if (newline != std::string::npos) {
      const std::string got = unread_.substr(0, newline);
      unread_.erase(0, newline + 1);
      if (got == line) return true;
      continue;
    }
    const double left = end - MonotonicSeconds();
    if (left <= 0) return false;
    pollfd fd = {out_, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left * 1000) + 1) <= 0) continue;
    char buffer[256];
    const ssize_t n = read(out_, buffer, sizeof buffer);
    if (n <= 0) return false;
    unread_.append(buffer, static_cast<size_t>(n));
    said_.append(buffer, static_cast<size_t>(n));
  }
}

const std::string& InputHolder::Said() {
  for (;;) {
    pollfd fd = {out_, POLLIN, 0};
    if (out_ < 0 || poll(&fd, 1, 0) <= 0) break;
    char buffer[256];
    const ssize_t n = read(out_, buffer, sizeof buffer);
    if (n <= 0) break;
    unread_.append(buffer, static_cast<size_t>(n));
    said_.append(buffer, static_cast<size_t>(n));
  }
  return said_;
}

void InputHolder::Stop() {
  if (pid_ <= 0) return;
  close(in_);
  close(out_);
  in_ = out_ = -1;
  int status = 0;
  if (!WaitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, kDeadline)) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    ADD_FAILURE() << "the helper " << name_ << " did not end when its standard input closed";
  } else if (WIFSIGNALED(status)) {
    ADD_FAILURE() << "the helper " << name_ << " was ended by signal " << WTERMSIG(status);
  } else if (WEXITSTATUS(status) != 0) {
    // A sanitizer build's leak checker, among others, says so this way.
    ADD_FAILURE() << "the helper " << name_ << " exited with status " << WEXITSTATUS(status)
                  << "; its error output says why";
  }
  pid_ = -1;
}
