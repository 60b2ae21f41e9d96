#pragma once
// Programs the idle watcher starts: the saver, and the lock command.  Each
// runs in a process group of its own, so that ending it ends whatever it
// started, and nothing else.
#include <sys/types.h>

#include <string>
#include <vector>

// Starts `argv` (looked up on PATH when it has no slash) with the
// watcher's environment; -1 with `error` set when it could not start.
pid_t StartProgram(const std::vector<std::string>& argv, std::string& error);

// Sends SIGTERM to the program's process group.
void EndProgram(pid_t pid);
