#pragma once
// A compositor of the test's own with its input ready before anything the
// test judges starts: on KWin a fake-input device of the compositor's own
// user, on mutter the keyboard and pointer of the X server it is nested
// in (driven with xdotool), on sway a virtual pointer.  The programs come
// from $YURAPON_FAKE_INPUT and $YURAPON_VIRTUAL_POINTER.
#include <cstdlib>
#include <string>
#include <vector>

#include "wayland/compositor_session.h"
#include "wayland/input_holder.h"

class WaylandDesk {
 public:
  bool Start(CompositorSession::Kind kind, const std::vector<CompositorSession::OutputMode>& outputs,
             std::string& error, double scale = 1) {
    kind_ = kind;
    if (!session_.Start(kind, outputs, error, scale)) return false;
    if (kind == CompositorSession::Kind::KWin) {
      // KWin offers its fake input only to a client whose program it can
      // see, which it can of its own user's.
      return input_.Start(session_.AsItsUser({Program("YURAPON_FAKE_INPUT")}), session_.ClientEnvironment(), error);
    }
    // mutter is nested in an X server, whose keyboard and pointer are there
    // from its start.
    if (kind == CompositorSession::Kind::Mutter) return true;
    return input_.Start({Program("YURAPON_VIRTUAL_POINTER")}, session_.ClientEnvironment(), error);
  }

  // The pointer moved by that much.
  bool Move(int dx, int dy) {
    if (kind_ == CompositorSession::Kind::Mutter) {
      return XDoTool({"mousemove_relative", "--", std::to_string(dx), std::to_string(dy)});
    }
    if (kind_ == CompositorSession::Kind::Sway) {
      return session_.SwayMessage({"seat", "seat0", "cursor", "move", std::to_string(dx), std::to_string(dy)}) == 0;
    }
    return input_.Send("move " + std::to_string(dx) + " " + std::to_string(dy));
  }

  // The pointer put there.
  bool PutPointer(int x, int y) {
    if (kind_ == CompositorSession::Kind::Mutter) return XDoTool({"mousemove", std::to_string(x), std::to_string(y)});
    if (kind_ == CompositorSession::Kind::Sway) {
      return session_.SwayMessage({"seat", "seat0", "cursor", "set", std::to_string(x), std::to_string(y)}) == 0;
    }
    return input_.Send("to " + std::to_string(x) + " " + std::to_string(y));
  }

  // An evdev key code pressed or released (not on sway, whose virtual
  // pointer has no keys).
  bool Key(int code, bool pressed) {
    if (kind_ == CompositorSession::Kind::Mutter) {
      // X's key codes are evdev's plus 8.
      return XDoTool({pressed ? "keydown" : "keyup", std::to_string(code + 8)});
    }
    return input_.Send("key " + std::to_string(code) + (pressed ? " 1" : " 0"));
  }

  // An evdev button code (272 is the left one).
  bool Button(int code, bool pressed) {
    if (kind_ == CompositorSession::Kind::Mutter) {
      return XDoTool({pressed ? "mousedown" : "mouseup", std::to_string(code - kLeftButton + 1)});
    }
    return input_.Send("button " + std::to_string(code) + (pressed ? " 1" : " 0"));
  }

  CompositorSession& session() { return session_; }
  const CompositorSession& session() const { return session_; }
  CompositorSession::Kind kind() const { return kind_; }

  // Lets the input device go; what the test started after it may hold its
  // pipe, so those end first.
  void StopInput() { input_.Stop(); }

 private:
  static constexpr int kLeftButton = 272;

  static std::string Program(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr ? value : "";
  }

  bool XDoTool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    return RunCommand(arguments, {"DISPLAY=" + session_.XDisplay()}) == 0;
  }

  CompositorSession::Kind kind_ = CompositorSession::Kind::Sway;
  CompositorSession session_;
  InputHolder input_;
};
