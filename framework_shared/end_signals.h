#pragma once
// SIGTERM, SIGINT and SIGHUP end a saver: the handler only notes the signal,
// wakes the event loop through a pipe and starts a short grace timer; the
// loop lets go of the display server's objects and the process then ends by
// that same signal, so that whoever started it (XScreenSaver, an idle
// daemon) sees an ordinary kill.  A server that no longer answers cannot
// hold the end up: when the clean-up outlasts the grace time, the process
// ends by the signal without it.
#include <string>

// How long the clean-up after an end signal may take.
constexpr long kCleanUpGraceNs = 50 * 1000000;

// Catches the end signals.  False, with `problem` saying in a sentence what
// could not be set up and what the saver then lacks, when a system call
// failed; the signals that could be caught are caught all the same.
bool CatchEndSignals(std::string& problem);

// The signal that came, or 0.
int EndSignal();

// A descriptor that becomes readable when an end signal comes; -1 if none
// could be made (the wait then ends on EINTR alone).
int EndSignalWakeDescriptor();

// The clean-up is done: ends the process by `signal`, with its default
// action.
[[noreturn]] void EndBySignal(int signal);
