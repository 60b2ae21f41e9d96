// Each case runs in a child process of its own: catching signals, and
// ending by one, is for the whole process.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework_shared/end_signals.h"

namespace {

// Stands for a clean-up that never finishes (a display server that does
// not answer): nothing but a signal ends it before `seconds`.
void HangFor(int seconds) {
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (now.tv_sec - start.tv_sec >= seconds) return;
    timespec slice = {1, 0};
    ppoll(nullptr, 0, &slice, nullptr);
  }
}

void CatchOrExit() {
  std::string problem;
  if (!CatchEndSignals(problem)) {
    std::fprintf(stderr, "set-up: %s\n", problem.c_str());
    std::_Exit(3);
  }
}

void SignalCleanUpAndEnd() {
  CatchOrExit();
  raise(SIGTERM);
  pollfd wake = {EndSignalWakeDescriptor(), POLLIN, 0};
  if (EndSignal() != SIGTERM || poll(&wake, 1, 0) != 1) {
    std::fprintf(stderr, "the signal was not noted\n");
    std::_Exit(4);
  }
  EndBySignal(EndSignal());
}

TEST(EndSignals, AnEndSignalIsNotedWakesTheLoopAndEndsTheProcessByIt) {
  EXPECT_EXIT(SignalCleanUpAndEnd(), ::testing::KilledBySignal(SIGTERM), "");
}

void SignalAndHang() {
  CatchOrExit();
  raise(SIGHUP);
  HangFor(20);
  std::fprintf(stderr, "the clean-up was not cut short\n");
  std::_Exit(5);
}

TEST(EndSignals, ACleanUpThatHangsIsCutShortByTheSignal) {
  EXPECT_EXIT(SignalAndHang(), ::testing::KilledBySignal(SIGHUP), "");
}

// With no room for one more queued signal, the kernel makes no timer that
// signals: the saver says that its end is no longer bounded.
void CatchWithoutRoomForATimer() {
  const rlimit none = {0, 0};
  timer_t probe;
  sigevent event = {};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = SIGALRM;
  if (setrlimit(RLIMIT_SIGPENDING, &none) != 0 || timer_create(CLOCK_MONOTONIC, &event, &probe) == 0) {
    std::fprintf(stderr, "set-up: a timer can still be made\n");
    std::_Exit(3);
  }
  std::string problem;
  const bool caught = CatchEndSignals(problem);
  std::fprintf(stderr, "%s: %s\n", caught ? "caught" : "not all caught", problem.c_str());
  std::_Exit(caught ? 1 : 0);
}

TEST(EndSignals, ATimerThatCannotBeMadeIsSaid) {
  EXPECT_EXIT(CatchWithoutRoomForATimer(), ::testing::ExitedWithCode(0),
      "not all caught: cannot make the clean-up timer \\(timer_create: .+\\): a display server that does not "
      "answer can hold up the end");
}

}  // namespace
