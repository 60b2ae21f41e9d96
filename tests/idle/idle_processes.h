#pragma once
// The processes the idle watcher's session tests start and watch: each in
// a process group of its own, so that ending it ends all it started.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compositor_session.h"
#include "support/environment.h"

constexpr double kDeadline = 30;

inline bool Exists(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A process of the test's own, in a process group of its own, with the
// session's environment; its standard error to a file, its standard
// input on a pipe that the test may close.
struct Process {
  pid_t pid = -1;
  int in = -1;
  std::string errPath;
};

inline Process Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
              const std::string& errPath, const std::string& outPath = "/dev/null") {
  int in[2];
  // Close-on-exec, so that no other process the test starts holds it open.
  if (pipe2(in, O_CLOEXEC) != 0) ADD_FAILURE() << "pipe failed";
  Process process;
  process.errPath = errPath;
  process.pid = fork();
  if (process.pid == 0) {
    setpgid(0, 0);
    dup2(in[0], 0);
    close(in[1]);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 2);
    dup2(out, 1);
    ExecWithEnvironment(argv, environment);
  }
  close(in[0]);
  process.in = in[1];
  return process;
}

// Seconds since boot, the clock a process's start time is kept in: the
// moments the test compares are when things happened, not when the test
// saw them.
inline double Uptime() {
  std::ifstream uptime("/proc/uptime");
  double seconds = 0;
  uptime >> seconds;
  return seconds;
}

inline double StartTime(pid_t pid) {
  const std::string text = ReadText("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  // From the state (the third field) to the start time (the twenty-second).
  for (int i = 3; i <= 22 && fields >> field; ++i) {
  }
  return std::atof(field.c_str()) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

inline bool Running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return false;
  const size_t close = text.rfind(')');
  return close != std::string::npos && text.compare(close, 4, ") Z ") != 0;
}

// The children of a process whose command line holds `word`.
inline std::vector<pid_t> ChildrenWith(pid_t parent, const std::string& word) {
  std::vector<pid_t> found;
  std::string text;
  RunCommand({"pgrep", "-P", std::to_string(parent), "-f", word}, {}, &text, 10);
  std::istringstream lines(text);
  for (pid_t pid; lines >> pid;) found.push_back(pid);
  return found;
}

inline void End(Process& process) {
  if (process.pid <= 0) return;
  if (process.in >= 0) close(process.in);
  kill(process.pid, SIGTERM);
  int status = 0;
  if (!WaitUntil([&] { return waitpid(process.pid, &status, WNOHANG) == process.pid; }, kDeadline)) {
    kill(-process.pid, SIGKILL);
    waitpid(process.pid, &status, 0);
  }
  process.pid = -1;
}

