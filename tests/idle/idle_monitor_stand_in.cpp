// A stand-in for mutter's idle monitor on the test's session bus, which
// the test drives: it owns org.gnome.Mutter.IdleMonitor and answers
// AddIdleWatch, AddUserActiveWatch, RemoveWatch and GetIdletime as mutter
// does, but the session goes idle only when the test says so.  Standard
// input takes lines: "idle" (idle from now on: every idle watch fires),
// "active" (input: the user-active watches fire).  Says "ready" once it
// owns the name and "watch MS" for each idle watch added; ends when
// standard input closes.
//
// Given another NAME, it owns that name only, as another program that
// takes a job on the bus would (a screen saver's).
#include <poll.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr const char* kName = "org.gnome.Mutter.IdleMonitor";
constexpr const char* kPath = "/org/gnome/Mutter/IdleMonitor/Core";

struct Watch {
  uint64_t intervalMs;  // 0: a user-active watch
};
std::map<uint32_t, Watch> watches;
uint32_t nextId = 1;
bool idle = false;

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void Fire(sd_bus* bus, bool userActive) {
  for (auto it = watches.begin(); it != watches.end();) {
    const uint32_t id = it->first;
    const bool active = it->second.intervalMs == 0;
    ++it;
    if (active != userActive) continue;
    sd_bus_emit_signal(bus, kPath, kName, "WatchFired", "u", id);
    // A user-active watch fires once, as mutter's does.
    if (active) watches.erase(id);
  }
}

int AddIdleWatch(sd_bus_message* message, void*, sd_bus_error*) {
  uint64_t interval = 0;
  const int result = sd_bus_message_read(message, "t", &interval);
  if (result < 0) return result;
  const uint32_t id = nextId++;
  watches[id] = {interval > 0 ? interval : 1};
  Say("watch " + std::to_string(interval));
  const int replied = sd_bus_reply_method_return(message, "u", id);
  if (idle) sd_bus_emit_signal(sd_bus_message_get_bus(message), kPath, kName, "WatchFired", "u", id);
  return replied;
}

int AddUserActiveWatch(sd_bus_message* message, void*, sd_bus_error*) {
  const uint32_t id = nextId++;
  watches[id] = {0};
  return sd_bus_reply_method_return(message, "u", id);
}

int RemoveWatch(sd_bus_message* message, void*, sd_bus_error*) {
  uint32_t id = 0;
  const int result = sd_bus_message_read(message, "u", &id);
  if (result < 0) return result;
  watches.erase(id);
  return sd_bus_reply_method_return(message, "");
}

int GetIdletime(sd_bus_message* message, void*, sd_bus_error*) {
  return sd_bus_reply_method_return(message, "t", idle ? uint64_t{24} * 3600 * 1000 : uint64_t{0});
}

const sd_bus_vtable kVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("AddIdleWatch", "t", "u", AddIdleWatch, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("AddUserActiveWatch", "", "u", AddUserActiveWatch, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("RemoveWatch", "u", "", RemoveWatch, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetIdletime", "", "t", GetIdletime, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("WatchFired", "u", 0),
    SD_BUS_VTABLE_END};

}  // namespace

int main(int argc, char** argv) {
  const std::string name = argc > 1 ? argv[1] : kName;
  const bool monitor = name == kName;
  sd_bus* bus = nullptr;
  if (sd_bus_open_user(&bus) < 0 ||
      (monitor && sd_bus_add_object_vtable(bus, nullptr, kPath, kName, kVtable, nullptr) < 0) ||
      sd_bus_request_name(bus, name.c_str(), 0) < 0) {
    std::fprintf(stderr, "idle_monitor_stand_in: cannot own %s on the session bus\n", name.c_str());
    return 1;
  }
  Say("ready");
  std::string line;
  for (;;) {
    while (sd_bus_process(bus, nullptr) > 0) {
    }
    sd_bus_flush(bus);
    pollfd fds[2] = {{0, POLLIN, 0}, {sd_bus_get_fd(bus), POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) break;
    if (fds[0].revents != 0) {
      char byte;
      if (read(0, &byte, 1) <= 0) break;
      if (byte != '\n') {
        line += byte;
        continue;
      }
      if (line == "idle") {
        idle = true;
        Fire(bus, false);
      } else if (line == "active") {
        idle = false;
        Fire(bus, true);
      }
      line.clear();
    }
  }
  sd_bus_flush_close_unref(bus);
  return 0;
}
