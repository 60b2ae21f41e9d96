#include "linux_program/idle/watch_loop.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/timerfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "linux_program/idle/child_process.h"

namespace {

constexpr const char* kWatcher = "yurapon-idle";

sigset_t WatchSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : {SIGCHLD, SIGTERM, SIGINT, SIGHUP}) sigaddset(&set, s);
  return set;
}

void Arm(int timer, int seconds) {
  itimerspec when{};
  when.it_value.tv_sec = seconds;
  timerfd_settime(timer, 0, &when, nullptr);
}

}  // namespace

void BlockWatchSignals() {
  const sigset_t set = WatchSignals();
  sigprocmask(SIG_BLOCK, &set, nullptr);
}

int RunWatchLoop(IdleSource& source, const WatchOptions& options, const std::vector<ExtraDescriptor>& extras) {
  const sigset_t set = WatchSignals();
  const int signals = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
  const int lockTimer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
  if (signals < 0 || lockTimer < 0) {
    std::fprintf(stderr, "%s: %s\n", kWatcher, std::strerror(errno));
    return 1;
  }
  pid_t saver = -1;
  int status = -1;
  std::string why;

  const auto endSaver = [&] {
    if (saver <= 0) return;
    EndProgram(saver);
    // The saver goes at once on SIGTERM; its exit is reaped as it comes.
  };
  const auto startSaver = [&] {
    std::vector<std::string> arguments;
    std::string problem;
    if (!source.PrepareSaver(arguments, problem)) {
      std::fprintf(stderr, "%s: not starting the saver: %s\n", kWatcher, problem.c_str());
      return;
    }
    std::vector<std::string> argv = options.saverCommand;
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    saver = StartProgram(argv, problem);
    if (saver < 0) {
      std::fprintf(stderr, "%s: %s\n", kWatcher, problem.c_str());
      source.SaverEnded();
      return;
    }
    if (options.lockSeconds > 0) Arm(lockTimer, options.lockSeconds);
  };

  while (status < 0) {
    source.Flush();
    std::vector<pollfd> fds = {{signals, POLLIN, 0}, {lockTimer, POLLIN, 0}, {source.Descriptor(), POLLIN, 0}};
    int timeout = source.TimeoutMs();
    for (const ExtraDescriptor& extra : extras) {
      fds.push_back({extra.descriptor(), POLLIN, 0});
      const int t = extra.timeoutMs();
      if (t >= 0) timeout = timeout < 0 ? t : std::min(timeout, t);
    }
    if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) {
      std::fprintf(stderr, "%s: %s\n", kWatcher, std::strerror(errno));
      status = 1;
      break;
    }
    if (fds[0].revents != 0) {
      signalfd_siginfo info;
      while (read(signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        if (info.ssi_signo != SIGCHLD) status = 0;
      }
      // Reaps the saver and any lock command that has ended.
      for (pid_t ended; (ended = waitpid(-1, nullptr, WNOHANG)) > 0;) {
        if (ended == saver) {
          saver = -1;
          Arm(lockTimer, 0);
          source.SaverEnded();
        }
      }
    }
    if (fds[1].revents != 0) {
      uint64_t expirations = 0;
      if (read(lockTimer, &expirations, sizeof expirations) > 0 && saver > 0) {
        std::string problem;
        // The lock comes first, the saver goes after: the desktop is never
        // shown unlocked, and the lock screen takes the keyboard the saver
        // lets go.
        if (StartProgram({"/bin/sh", "-c", options.lockCommand}, problem) < 0) {
          std::fprintf(stderr, "%s: cannot lock: %s\n", kWatcher, problem.c_str());
        }
        endSaver();
        source.AwaitUser();
      }
    }
    std::vector<IdleEvent> events;
    if (!source.Dispatch(events, why)) {
      std::fprintf(stderr, "%s: %s\n", kWatcher, why.c_str());
      status = 1;
    }
    for (size_t i = 0; i < extras.size() && status < 0; ++i) {
      if (!extras[i].handle(why)) {
        std::fprintf(stderr, "%s: %s\n", kWatcher, why.c_str());
        status = 1;
      }
    }
    for (const IdleEvent event : events) {
      if (status >= 0) break;
      if (event == IdleEvent::Idle && saver < 0) startSaver();
      if (event == IdleEvent::EndSaver) endSaver();
    }
  }
  if (saver > 0) {
    EndProgram(saver);
    waitpid(saver, nullptr, 0);
    source.SaverEnded();
  }
  close(signals);
  close(lockTimer);
  return status;
}
