// A small stand-in for gnome-session on the test's session bus: it owns
// org.gnome.SessionManager and keeps the inhibitors applications ask for
// (Inhibit, Uninhibit, IsInhibited, and the InhibitorAdded and
// InhibitorRemoved signals), as the real one does, for the idle watcher's
// GNOME tests where gnome-session cannot run.  Says "ready" once it owns
// the name; ends when standard input closes.
#include <poll.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr const char* kPath = "/org/gnome/SessionManager";
constexpr const char* kInterface = "org.gnome.SessionManager";

std::map<uint32_t, uint32_t> inhibitors;  // cookie → flags
uint32_t nextCookie = 1;

std::string InhibitorPath(uint32_t cookie) { return std::string(kPath) + "/Inhibitor" + std::to_string(cookie); }

int Inhibit(sd_bus_message* message, void*, sd_bus_error*) {
  const char *app = nullptr, *reason = nullptr;
  uint32_t xid = 0, flags = 0;
  const int result = sd_bus_message_read(message, "susu", &app, &xid, &reason, &flags);
  if (result < 0) return result;
  const uint32_t cookie = nextCookie++;
  inhibitors[cookie] = flags;
  sd_bus_emit_signal(sd_bus_message_get_bus(message), kPath, kInterface, "InhibitorAdded", "o",
                     InhibitorPath(cookie).c_str());
  return sd_bus_reply_method_return(message, "u", cookie);
}

int Uninhibit(sd_bus_message* message, void*, sd_bus_error* error) {
  uint32_t cookie = 0;
  const int result = sd_bus_message_read(message, "u", &cookie);
  if (result < 0) return result;
  if (inhibitors.erase(cookie) == 0) {
    return sd_bus_error_set(error, "org.gnome.SessionManager.NotFound", "no such inhibitor");
  }
  sd_bus_emit_signal(sd_bus_message_get_bus(message), kPath, kInterface, "InhibitorRemoved", "o",
                     InhibitorPath(cookie).c_str());
  return sd_bus_reply_method_return(message, "");
}

int IsInhibited(sd_bus_message* message, void*, sd_bus_error*) {
  uint32_t flags = 0;
  const int result = sd_bus_message_read(message, "u", &flags);
  if (result < 0) return result;
  bool any = false;
  for (const auto& entry : inhibitors) any = any || (entry.second & flags) != 0;
  return sd_bus_reply_method_return(message, "b", any ? 1 : 0);
}

const sd_bus_vtable kVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Inhibit", "susu", "u", Inhibit, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Uninhibit", "u", "", Uninhibit, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("IsInhibited", "u", "b", IsInhibited, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("InhibitorAdded", "o", 0),
    SD_BUS_SIGNAL("InhibitorRemoved", "o", 0),
    SD_BUS_VTABLE_END};

}  // namespace

int main() {
  sd_bus* bus = nullptr;
  if (sd_bus_open_user(&bus) < 0 || sd_bus_add_object_vtable(bus, nullptr, kPath, kInterface, kVtable, nullptr) < 0 ||
      sd_bus_request_name(bus, kInterface, 0) < 0) {
    std::fprintf(stderr, "session_manager_stand_in: cannot own %s on the session bus\n", kInterface);
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) {
    while (sd_bus_process(bus, nullptr) > 0) {
    }
    sd_bus_flush(bus);
    pollfd fds[2] = {{0, POLLIN, 0}, {sd_bus_get_fd(bus), POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) break;
    if (fds[0].revents != 0) {
      char byte;
      if (read(0, &byte, 1) <= 0) break;
    }
  }
  sd_bus_flush_close_unref(bus);
  return 0;
}
