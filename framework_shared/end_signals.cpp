#include "framework_shared/end_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

volatile sig_atomic_t endSignal = 0;
// The end signals stay deliverable everywhere, so that one reaches the
// program even inside a blocking library call; the wait learns of one that
// comes just before it from this pipe, which the handler writes to.
int wakeRead = -1;
int wakeWrite = -1;
timer_t cleanUpTimer;
bool haveTimer = false;

[[noreturn]] void EndNow(int signal) {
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

void OnEndSignal(int signal) {
  if (endSignal != 0) return;
  endSignal = signal;
  const int saved = errno;
  const char byte = 0;
  if (write(wakeWrite, &byte, 1) < 0) {
    // The pipe is full or gone; the wait ends on EINTR all the same.
  }
  if (haveTimer) {
    itimerspec grace = {};
    grace.it_value.tv_nsec = kCleanUpGraceNs;
    timer_settime(cleanUpTimer, 0, &grace, nullptr);
  }
  errno = saved;
}

// The clean-up did not finish in time: the display server does not answer.
void OnCleanUpTimeout(int) { EndNow(endSignal); }

// Adds that `what` could not be done: `call` failed with `error`.
void Add(std::string& problem, const std::string& what, const char* call, int error, const char* consequence) {
  if (!problem.empty()) problem += "; ";
  problem += "cannot " + what + " (" + call + ": " + std::strerror(error) + "): " + consequence;
}

const char* NameOf(int signal) {
  switch (signal) {
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    default:
      return "SIGHUP";
  }
}

}  // namespace

bool CatchEndSignals(std::string& problem) {
  problem.clear();
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0) {
    wakeRead = wake[0];
    wakeWrite = wake[1];
  } else {
    const int error = errno;
    Add(problem, "make the pipe that wakes the saver on an end signal", "pipe2", error,
        "one may wait for the next frame");
  }
  sigevent event = {};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = SIGALRM;
  struct sigaction timeout = {};
  timeout.sa_handler = OnCleanUpTimeout;
  sigemptyset(&timeout.sa_mask);
  if (sigaction(SIGALRM, &timeout, nullptr) != 0) {
    const int error = errno;
    Add(problem, "catch SIGALRM for the clean-up timer", "sigaction", error,
        "a display server that does not answer can hold up the end after an end signal");
  } else if (timer_create(CLOCK_MONOTONIC, &event, &cleanUpTimer) != 0) {
    const int error = errno;
    Add(problem, "make the clean-up timer", "timer_create", error,
        "a display server that does not answer can hold up the end after an end signal");
  } else {
    haveTimer = true;
  }

  struct sigaction action = {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : kEndSignals) sigaddset(&action.sa_mask, signal);
  for (const int signal : kEndSignals) {
    if (sigaction(signal, &action, nullptr) != 0) {
      const int error = errno;
      Add(problem, std::string("catch ") + NameOf(signal), "sigaction", error,
          "that signal ends the saver without its clean-up");
    }
  }
  return problem.empty();
}

int EndSignal() { return endSignal; }

int EndSignalWakeDescriptor() { return wakeRead; }

void EndBySignal(int signal) {
  if (haveTimer) {
    const itimerspec off = {};
    timer_settime(cleanUpTimer, 0, &off, nullptr);
  }
  EndNow(signal);
}
