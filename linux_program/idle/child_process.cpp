#include "linux_program/idle/child_process.h"

#include <signal.h>
#include <spawn.h>

#include <cstring>

extern char** environ;

pid_t StartProgram(const std::vector<std::string>& argv, std::string& error) {
  if (argv.empty()) {
    error = "no program given";
    return -1;
  }
  std::vector<char*> pointers;
  for (const std::string& a : argv) pointers.push_back(const_cast<char*>(a.c_str()));
  pointers.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The watcher blocks the signals it reads from its signal descriptor; its
  // programs start with none blocked.
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, pointers[0], nullptr, &attributes, pointers.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (failed != 0) {
    error = "cannot start " + argv[0] + ": " + std::strerror(failed);
    return -1;
  }
  return pid;
}

void EndProgram(pid_t pid) {
  if (pid > 0) kill(-pid, SIGTERM);
}
