#pragma once
// One idle watcher per user's runtime folder: the running one holds a lock
// on a file there that names it, so that a second stays out and "off" can
// find it, end it and wait for it to be gone.
#include <sys/types.h>

#include <string>

// $XDG_RUNTIME_DIR/yurapon-idle.lock; empty when XDG_RUNTIME_DIR is unset.
std::string WatcherLockPath();

// Takes the lock for this process and writes its id; -1 when another
// watcher holds it (`holder` is then its id) or it failed (`why`).
int TakeWatcherLock(const std::string& path, pid_t& holder, std::string& why);

// Removes the file and lets the lock go.
void ReleaseWatcherLock(const std::string& path, int descriptor);

// Ends the watcher holding the lock, if any, and waits up to `seconds` for
// it to be gone; false with `why` when it did not go.  `ended` says
// whether one was running.
bool EndRunningWatcher(const std::string& path, double seconds, bool& ended, std::string& why);
