// Holds a fake input device on KWin for as long as its standard input
// stays open, so that KWin's virtual back end, which has no input devices,
// has a keyboard and a pointer.  Says "ready" once KWin has the device;
// then takes one command a line and says "done" once KWin has it:
//   key CODE 1|0       a key (an evdev code) pressed or released
//   button CODE 1|0    a pointer button (an evdev code)
//   move DX DY         the pointer moved by that much
//   to X Y             the pointer put there, in KWin's global space
#include <iostream>
#include <sstream>
#include <string>

#include "holder_connection.h"
#include "kwin-fake-input-client-protocol.h"

int main() {
  HolderConnection connection("fake_input_holder");
  connection.Want(org_kde_kwin_fake_input_interface, 4);
  if (!connection.Connect()) return 1;
  auto* fakeInput = connection.Bound<org_kde_kwin_fake_input>(org_kde_kwin_fake_input_interface);
  if (fakeInput == nullptr) return connection.Fail("the compositor offers no org_kde_kwin_fake_input of version 4");
  org_kde_kwin_fake_input_authenticate(fakeInput, "fake_input_holder", "test input");
  if (!connection.Roundtrip("the compositor refused the fake input")) return 1;
  HolderConnection::Say("ready");
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "key" || command == "button") {
      uint32_t code = 0, state = 0;
      words >> code >> state;
      if (command == "key") {
        org_kde_kwin_fake_input_keyboard_key(fakeInput, code, state);
      } else {
        org_kde_kwin_fake_input_button(fakeInput, code, state);
      }
    } else if (command == "move" || command == "to") {
      double x = 0, y = 0;
      words >> x >> y;
      if (command == "move") {
        org_kde_kwin_fake_input_pointer_motion(fakeInput, wl_fixed_from_double(x), wl_fixed_from_double(y));
      } else {
        org_kde_kwin_fake_input_pointer_motion_absolute(fakeInput, wl_fixed_from_double(x), wl_fixed_from_double(y));
      }
    } else {
      connection.Fail("unknown command: " + line);
      continue;
    }
    if (!connection.Roundtrip("the compositor went away")) return 1;
    HolderConnection::Say("done");
  }
  return 0;
}
