#pragma once
// Idle on GNOME, whose compositor (mutter) offers neither Wayland idle
// protocol: its IdleMonitor on the session bus fires a watch once the
// session has been idle for the wait.  An application that asked
// gnome-session to keep the session from going idle (a video, a
// presentation) holds the saver back until it lets go.
#include <memory>
#include <string>

#include "linux_program/idle/idle_source.h"

// The source on the session bus; nullptr with `why` when there is no bus
// or nobody on it owns org.gnome.Mutter.IdleMonitor.
std::unique_ptr<IdleSource> OpenGnomeIdle(int waitSeconds, std::string& why);

// Whether somebody on the session bus owns `name`; false without a bus.
bool SessionBusNameOwned(const char* name);
