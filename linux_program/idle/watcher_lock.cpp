#include "linux_program/idle/watcher_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

pid_t ReadHolder(int descriptor) {
  char text[32] = {};
  const ssize_t n = pread(descriptor, text, sizeof text - 1, 0);
  return n > 0 ? static_cast<pid_t>(std::atol(text)) : 0;
}

// A process that has ended but is not yet reaped by its parent counts as
// gone: it runs no more.
bool IsRunning(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return false;
  const size_t close = text.rfind(')');
  return close == std::string::npos || text.compare(close, 4, ") Z ") != 0;
}

double Now() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec + now.tv_nsec / 1e9;
}

}  // namespace

std::string WatcherLockPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime != '/') return std::string();
  return std::string(runtime) + "/yurapon-idle.lock";
}

int TakeWatcherLock(const std::string& path, pid_t& holder, std::string& why) {
  holder = 0;
  for (int attempt = 0; attempt < 5; ++attempt) {
    const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) {
      why = "cannot open " + path + ": " + std::strerror(errno);
      return -1;
    }
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
      holder = ReadHolder(descriptor);
      close(descriptor);
      why = "another idle watcher runs (process " + std::to_string(holder) + ")";
      return -1;
    }
    // A watcher that was ending may have removed the file after this one
    // opened it: the lock counts only on the file that is there.
    struct stat opened, there;
    if (fstat(descriptor, &opened) == 0 && stat(path.c_str(), &there) == 0 && opened.st_ino == there.st_ino) {
      const std::string id = std::to_string(getpid()) + "\n";
      if (ftruncate(descriptor, 0) != 0 || pwrite(descriptor, id.data(), id.size(), 0) < 0) {
        why = "cannot write " + path + ": " + std::strerror(errno);
        close(descriptor);
        return -1;
      }
      return descriptor;
    }
    close(descriptor);
  }
  why = "cannot take " + path + ": it keeps being replaced";
  return -1;
}

void ReleaseWatcherLock(const std::string& path, int descriptor) {
  if (descriptor < 0) return;
  unlink(path.c_str());
  close(descriptor);
}

bool EndRunningWatcher(const std::string& path, double seconds, bool& ended, std::string& why) {
  ended = false;
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (descriptor < 0) return true;  // none runs
  if (flock(descriptor, LOCK_SH | LOCK_NB) == 0) {
    // Left by a watcher that was killed: nothing holds it.
    unlink(path.c_str());
    close(descriptor);
    return true;
  }
  const pid_t holder = ReadHolder(descriptor);
  if (holder > 0) kill(holder, SIGTERM);
  ended = true;
  const double end = Now() + seconds;
  // The lock goes just before the process: both must be gone.
  while (flock(descriptor, LOCK_SH | LOCK_NB) != 0 || (holder > 0 && IsRunning(holder))) {
    if (Now() > end) {
      close(descriptor);
      why = "the idle watcher (process " + std::to_string(holder) + ") did not end";
      return false;
    }
    const timespec pause = {0, 20 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  close(descriptor);
  return true;
}
