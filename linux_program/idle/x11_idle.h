#pragma once
// Idle on an X11 session, through the X server's own screen saver
// (MIT-SCREEN-SAVER): the server's timer is set to the wait, so whatever
// holds the server's saver back (a player that resets or suspends it, the
// server's own suspend) holds ours back too.  When the timer fires, a
// window of the watcher's covers the screen and holds the keyboard and
// pointer, and the saver draws in it; a key, a button or travel of more
// than 4 pixels ends it.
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
