#pragma once
// SIGTERM, SIGINT and SIGHUP end the saver as on X11: the handler only
// notes the signal and wakes the event loop through a pipe; the loop lets
// go of the compositor's objects and the process then ends by that same
// signal, so that whoever started it sees an ordinary kill.

void CatchEndSignals();

// The signal that came, or 0.
int EndSignal();

// A descriptor that becomes readable when an end signal comes; -1 if none
// could be made (the wait then ends on EINTR alone).
int EndSignalWakeDescriptor();

// Ends the process by `signal`, with its default action.
[[noreturn]] void EndBySignal(int signal);
