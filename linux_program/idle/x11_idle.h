#pragma once
// Idle on an X11 session, through the X server's own screen saver
// (MIT-SCREEN-SAVER): the server's timer is set to the wait, so whatever
// holds the server's saver back (a player that resets or suspends it, the
// server's own suspend) holds ours back too.  When the timer fires, the
// program runs in its saver mode, over every monitor, and ends on input by
// itself.
#include <memory>
#include <string>

#include "linux_program/idle/idle_source.h"

// The source on the display named by $DISPLAY; nullptr with `why` when
// there is no display or its server has no MIT-SCREEN-SAVER, or when
// XScreenSaver runs on the display (`anotherSaver` is then true: it keeps
// the job).
std::unique_ptr<IdleSource> OpenX11Idle(int waitSeconds, bool& anotherSaver, std::string& why);

// Holds the X server's saver back, or lets it go again: what an
// application's D-Bus inhibit comes to on X11.  Counted: each hold needs
// its release.  A no-op for other sources.
void HoldX11Idle(IdleSource& source, bool hold);
