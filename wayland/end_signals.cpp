#include "wayland/end_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

volatile sig_atomic_t endSignal = 0;
int wakeRead = -1;
int wakeWrite = -1;

void OnEndSignal(int signal) {
  if (endSignal != 0) return;
  endSignal = signal;
  const int saved = errno;
  const char byte = 0;
  if (write(wakeWrite, &byte, 1) < 0) {
    // The pipe is full or gone; the wait ends on EINTR all the same.
  }
  errno = saved;
}

}  // namespace

void CatchEndSignals() {
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0) {
    wakeRead = wake[0];
    wakeWrite = wake[1];
  }
  struct sigaction action = {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : kEndSignals) sigaddset(&action.sa_mask, signal);
  for (const int signal : kEndSignals) sigaction(signal, &action, nullptr);
}

int EndSignal() { return endSignal; }

int EndSignalWakeDescriptor() { return wakeRead; }

void EndBySignal(int signal) {
  struct sigaction byDefault = {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(signal, &byDefault, nullptr);
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, signal);
  sigprocmask(SIG_UNBLOCK, &just, nullptr);
  raise(signal);
  _exit(128 + signal);  // not reached: the signal's default action ends it
}
