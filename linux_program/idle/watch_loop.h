#pragma once
// The idle watcher's loop: it starts the saver each time the session goes
// idle, ends it where the source says so, runs the lock command once the
// saver has shown for the lock time, and ends with the session or on
// SIGTERM, SIGINT or SIGHUP, taking its saver with it.
#include <functional>
#include <string>
#include <vector>

#include "linux_program/idle/idle_source.h"

struct WatchOptions {
  std::vector<std::string> saverCommand;  // the saver program and the options every start has
  int lockSeconds = 0;                    // 0: never lock
  std::string lockCommand;                // run by /bin/sh
};

// A descriptor of another service the loop waits on beside the source (the
// session bus); `handle` takes what arrived and false ends the watch.
struct ExtraDescriptor {
  std::function<int()> descriptor;
  std::function<int()> timeoutMs;  // -1: none
  std::function<bool(std::string& why)> handle;
};

// The signals the loop reads are blocked by this, before any thread or
// child exists; call it first.
void BlockWatchSignals();

// The exit status: 0 after a signal, 1 when the session ended or failed.
int RunWatchLoop(IdleSource& source, const WatchOptions& options, const std::vector<ExtraDescriptor>& extras);
