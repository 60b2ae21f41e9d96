// A player's inhibit on the session bus, as browsers and video players
// hold one on X11: org.freedesktop.ScreenSaver.Inhibit, said "held" once
// answered.  The line "release" lets go by UnInhibit ("released");
// closing standard input leaves the bus without it.
#include <systemd/sd-bus.h>

#include <cstdio>
#include <iostream>
#include <string>

int main() {
  sd_bus* bus = nullptr;
  if (sd_bus_open_user(&bus) < 0) {
    std::fprintf(stderr, "screensaver_inhibitor: no session bus\n");
    return 1;
  }
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  uint32_t cookie = 0;
  if (sd_bus_call_method(bus, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                         "org.freedesktop.ScreenSaver", "Inhibit", &error, &reply, "ss", "test player",
                         "playing a video") < 0 ||
      sd_bus_message_read(reply, "u", &cookie) < 0) {
    std::fprintf(stderr, "screensaver_inhibitor: Inhibit failed: %s\n", error.message != nullptr ? error.message : "");
    return 1;
  }
  sd_bus_message_unref(reply);
  std::printf("held\n");
  std::fflush(stdout);
  for (std::string line; std::getline(std::cin, line);) {
    if (line != "release") continue;
    if (sd_bus_call_method(bus, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                           "org.freedesktop.ScreenSaver", "UnInhibit", &error, nullptr, "u", cookie) < 0) {
      std::fprintf(stderr, "screensaver_inhibitor: UnInhibit failed: %s\n", error.message != nullptr ? error.message : "");
      return 1;
    }
    std::printf("released\n");
    std::fflush(stdout);
  }
  sd_bus_flush_close_unref(bus);
  return 0;
}
