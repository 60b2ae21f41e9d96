#pragma once
// Idle on a Wayland session, through the compositor's idle notices: the
// standard ext_idle_notifier_v1 where it is offered (it never counts time
// while an application holds an idle inhibitor), else KWin's
// org_kde_kwin_idle (sway 1.7, which also stops it for inhibitors).  The
// saver covers every output and ends on input by itself.
#include <memory>
#include <string>

#include "linux_program/idle/idle_source.h"

// How the compositor can tell idleness, for the choice of a source.
enum class WaylandIdleKind { None, Standard, Kde };

// The source on $WAYLAND_DISPLAY, or nullptr with `why`: no compositor, or
// one that offers neither protocol (`kind` is then None; mutter is one).
std::unique_ptr<IdleSource> OpenWaylandIdle(int waitSeconds, WaylandIdleKind& kind, std::string& why);
