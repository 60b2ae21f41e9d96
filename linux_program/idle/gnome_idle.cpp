#include "linux_program/idle/gnome_idle.h"

#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

namespace {

constexpr const char* kMonitorName = "org.gnome.Mutter.IdleMonitor";
constexpr const char* kMonitorPath = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr const char* kSessionName = "org.gnome.SessionManager";
constexpr const char* kSessionPath = "/org/gnome/SessionManager";
// gnome-session's inhibit flag for "the session must not go idle".
constexpr uint32_t kInhibitIdle = 8;

std::string ErrorText(int result, const sd_bus_error* error) {
  if (error != nullptr && sd_bus_error_is_set(error)) return error->message != nullptr ? error->message : error->name;
  return std::strerror(-result);
}

class GnomeIdle final : public IdleSource {
 public:
  GnomeIdle(sd_bus* bus, int waitSeconds) : bus_(bus), waitMs_(static_cast<uint64_t>(waitSeconds) * 1000u) {}

  bool Begin(std::string& why) {
    int result = sd_bus_match_signal(bus_, nullptr, nullptr, kMonitorPath, kMonitorName, "WatchFired", OnWatchFired, this);
    if (result >= 0) {
      // mutter restarted (or replaced): its watches went with it.  Only
      // the monitor's name: every other client that comes and goes on the
      // bus would wake the watcher too.
      result = sd_bus_add_match(bus_, nullptr,
                                "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
                                "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
                                "arg0='org.gnome.Mutter.IdleMonitor'",
                                OnOwnerChanged, this);
    }
    if (result >= 0) {
      result = sd_bus_match_signal(bus_, nullptr, kSessionName, kSessionPath, kSessionName, "InhibitorRemoved",
                                   OnInhibitorRemoved, this);
    }
    if (result < 0) {
      why = std::string("cannot listen on the session bus: ") + std::strerror(-result);
      return false;
    }
    return AddWatch(why);
  }

  ~GnomeIdle() override { sd_bus_flush_close_unref(bus_); }

  std::string Name() const override { return "GNOME's idle monitor (org.gnome.Mutter.IdleMonitor)"; }
  int Descriptor() const override { return sd_bus_get_fd(bus_); }
  void Flush() override { sd_bus_flush(bus_); }
  int TimeoutMs() const override {
    uint64_t usec = 0;
    if (sd_bus_get_timeout(bus_, &usec) < 0 || usec == UINT64_MAX) return -1;
    uint64_t now = 0;
    sd_bus_get_timeout(bus_, &usec);
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    now = static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
    return usec <= now ? 0 : static_cast<int>((usec - now + 999) / 1000);
  }

  bool Dispatch(std::vector<IdleEvent>& events, std::string& why) override {
    events_ = &events;
    int result;
    while ((result = sd_bus_process(bus_, nullptr)) > 0) {
    }
    events_ = nullptr;
    if (result < 0) {
      why = std::string("the session bus connection was lost: ") + std::strerror(-result);
      return false;
    }
    if (!problem_.empty()) {
      why = problem_;
      return false;
    }
    return true;
  }

  bool PrepareSaver(std::vector<std::string>& saverArguments, std::string&) override {
    saverArguments = {"--wayland"};
    return true;
  }

 private:
  bool AddWatch(std::string& why) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const int result =
        sd_bus_call_method(bus_, kMonitorName, kMonitorPath, kMonitorName, "AddIdleWatch", &error, &reply, "t", waitMs_);
    if (result >= 0) sd_bus_message_read(reply, "u", &watch_);
    if (result < 0) why = "mutter's idle monitor refused a watch: " + ErrorText(result, &error);
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return result >= 0;
  }

  // Whether gnome-session holds idleness back; no gnome-session, no hold.
  bool IdleInhibited() {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int inhibited = 0;
    const int result = sd_bus_call_method(bus_, kSessionName, kSessionPath, kSessionName, "IsInhibited", &error,
                                          &reply, "u", kInhibitIdle);
    if (result >= 0) sd_bus_message_read(reply, "b", &inhibited);
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return result >= 0 && inhibited != 0;
  }

  uint64_t IdleTimeMs() {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    uint64_t idle = 0;
    if (sd_bus_call_method(bus_, kMonitorName, kMonitorPath, kMonitorName, "GetIdletime", &error, &reply, "") >= 0) {
      sd_bus_message_read(reply, "t", &idle);
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return idle;
  }

  void Idle() {
    if (IdleInhibited()) {
      heldBack_ = true;
      return;
    }
    if (events_ != nullptr) events_->push_back(IdleEvent::Idle);
  }

  static int OnWatchFired(sd_bus_message* message, void* data, sd_bus_error*) {
    auto* self = static_cast<GnomeIdle*>(data);
    uint32_t id = 0;
    if (sd_bus_message_read(message, "u", &id) >= 0 && id == self->watch_) self->Idle();
    return 0;
  }

  static int OnInhibitorRemoved(sd_bus_message*, void* data, sd_bus_error*) {
    auto* self = static_cast<GnomeIdle*>(data);
    // Idle all along: the saver is due now that nothing holds it.
    if (self->heldBack_ && !self->IdleInhibited() && self->IdleTimeMs() >= self->waitMs_) {
      self->heldBack_ = false;
      if (self->events_ != nullptr) self->events_->push_back(IdleEvent::Idle);
    }
    return 0;
  }

  static int OnOwnerChanged(sd_bus_message* message, void* data, sd_bus_error*) {
    auto* self = static_cast<GnomeIdle*>(data);
    const char *name = nullptr, *before = nullptr, *after = nullptr;
    if (sd_bus_message_read(message, "sss", &name, &before, &after) < 0) return 0;
    if (std::strcmp(name, kMonitorName) == 0 && after != nullptr && *after != '\0') {
      std::string why;
      if (!self->AddWatch(why)) self->problem_ = why;
    }
    return 0;
  }

  sd_bus* bus_;
  uint64_t waitMs_;
  uint32_t watch_ = 0;
  bool heldBack_ = false;
  std::string problem_;
  std::vector<IdleEvent>* events_ = nullptr;
};

}  // namespace

bool SessionBusNameOwned(const char* name) {
  sd_bus* bus = nullptr;
  if (sd_bus_open_user(&bus) < 0) return false;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  int owned = 0;
  if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                         &error, &reply, "s", name) >= 0) {
    sd_bus_message_read(reply, "b", &owned);
  }
  sd_bus_error_free(&error);
  sd_bus_message_unref(reply);
  sd_bus_flush_close_unref(bus);
  return owned != 0;
}

std::unique_ptr<IdleSource> OpenGnomeIdle(int waitSeconds, std::string& why) {
  sd_bus* bus = nullptr;
  int result = sd_bus_open_user(&bus);
  if (result < 0) {
    why = std::string("no session bus: ") + std::strerror(-result);
    return nullptr;
  }
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  int owned = 0;
  result = sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                              "NameHasOwner", &error, &reply, "s", kMonitorName);
  if (result >= 0) sd_bus_message_read(reply, "b", &owned);
  sd_bus_error_free(&error);
  sd_bus_message_unref(reply);
  if (result < 0 || owned == 0) {
    sd_bus_flush_close_unref(bus);
    why = result < 0 ? std::string("the session bus does not answer: ") + std::strerror(-result)
                     : std::string("nobody on the session bus offers org.gnome.Mutter.IdleMonitor");
    return nullptr;
  }
  auto source = std::make_unique<GnomeIdle>(bus, waitSeconds);
  if (!source->Begin(why)) return nullptr;
  return source;
}
