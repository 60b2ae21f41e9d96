// Holds a fake input device on KWin for as long as its standard input
// stays open, so that KWin's virtual back end, which has no input devices,
// has a keyboard and a pointer.  Says "ready" once KWin has the device;
// then takes one command a line and says "done" once KWin has it:
//   key CODE 1|0       a key (an evdev code) pressed or released
//   button CODE 1|0    a pointer button (an evdev code)
//   move DX DY         the pointer moved by that much
//   to X Y             the pointer put there, in KWin's global space
#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "kwin-fake-input-client-protocol.h"

namespace {

org_kde_kwin_fake_input* fakeInput = nullptr;

void OnGlobal(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
  if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4) {
    fakeInput = static_cast<org_kde_kwin_fake_input*>(
        wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
  }
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "fake_input_holder: cannot connect to the compositor\n");
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, nullptr);
  wl_display_roundtrip(display);
  if (fakeInput == nullptr) {
    std::fprintf(stderr, "fake_input_holder: the compositor offers no org_kde_kwin_fake_input of version 4\n");
    return 1;
  }
  org_kde_kwin_fake_input_authenticate(fakeInput, "fake_input_holder", "test input");
  if (wl_display_roundtrip(display) < 0) {
    std::fprintf(stderr, "fake_input_holder: the compositor refused the fake input\n");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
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
      std::fprintf(stderr, "fake_input_holder: unknown command: %s\n", line.c_str());
      continue;
    }
    if (wl_display_roundtrip(display) < 0) {
      std::fprintf(stderr, "fake_input_holder: the compositor went away\n");
      return 1;
    }
    std::printf("done\n");
    std::fflush(stdout);
  }
  wl_display_disconnect(display);
  return 0;
}
