#include "linux_program/idle/screensaver_service.h"

#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <map>

namespace {

constexpr const char* kName = "org.freedesktop.ScreenSaver";

class Service final : public ScreenSaverService {
 public:
  Service(sd_bus* bus, std::function<void(bool)> hold) : bus_(bus), hold_(std::move(hold)) {}
  ~Service() override {
    for (size_t i = 0; i < holders_.size(); ++i) hold_(false);
    sd_bus_flush_close_unref(bus_);
  }

  bool Begin(std::string& why) {
    // Applications call either path.
    int result = sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/ScreenSaver", kName, kVtable, this);
    if (result >= 0) result = sd_bus_add_object_vtable(bus_, nullptr, "/ScreenSaver", kName, kVtable, this);
    if (result >= 0) {
      result = sd_bus_match_signal(bus_, nullptr, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                   "org.freedesktop.DBus", "NameOwnerChanged", OnOwnerChanged, this);
    }
    if (result < 0) {
      why = std::string("cannot offer ") + kName + ": " + std::strerror(-result);
      return false;
    }
    result = sd_bus_request_name(bus_, kName, 0);
    if (result < 0) {
      why = std::string(kName) + " has another owner on the session bus";
      return false;
    }
    return true;
  }

  int Descriptor() const override { return sd_bus_get_fd(bus_); }
  int TimeoutMs() const override {
    uint64_t usec = 0;
    if (sd_bus_get_timeout(bus_, &usec) < 0 || usec == UINT64_MAX) return -1;
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t now = static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
    return usec <= now ? 0 : static_cast<int>((usec - now + 999) / 1000);
  }
  bool Dispatch(std::string& why) override {
    int result;
    while ((result = sd_bus_process(bus_, nullptr)) > 0) {
    }
    sd_bus_flush(bus_);
    if (result < 0) {
      why = std::string("the session bus connection was lost: ") + std::strerror(-result);
      return false;
    }
    return true;
  }

 private:
  static int Inhibit(sd_bus_message* message, void* data, sd_bus_error*) {
    auto* self = static_cast<Service*>(data);
    const char *application = nullptr, *reason = nullptr;
    const int result = sd_bus_message_read(message, "ss", &application, &reason);
    if (result < 0) return result;
    const uint32_t cookie = self->nextCookie_++;
    self->holders_[cookie] = sd_bus_message_get_sender(message) != nullptr ? sd_bus_message_get_sender(message) : "";
    self->hold_(true);
    return sd_bus_reply_method_return(message, "u", cookie);
  }

  static int UnInhibit(sd_bus_message* message, void* data, sd_bus_error* error) {
    auto* self = static_cast<Service*>(data);
    uint32_t cookie = 0;
    const int result = sd_bus_message_read(message, "u", &cookie);
    if (result < 0) return result;
    const auto found = self->holders_.find(cookie);
    const char* sender = sd_bus_message_get_sender(message);
    if (found == self->holders_.end() || (sender != nullptr && found->second != sender)) {
      return sd_bus_error_set(error, "org.freedesktop.DBus.Error.InvalidArgs", "no such inhibit of this caller");
    }
    self->holders_.erase(found);
    self->hold_(false);
    return sd_bus_reply_method_return(message, "");
  }

  // An application that leaves the bus lets go of what it held.
  static int OnOwnerChanged(sd_bus_message* message, void* data, sd_bus_error*) {
    auto* self = static_cast<Service*>(data);
    const char *name = nullptr, *before = nullptr, *after = nullptr;
    if (sd_bus_message_read(message, "sss", &name, &before, &after) < 0 || *after != '\0') return 0;
    for (auto i = self->holders_.begin(); i != self->holders_.end();) {
      if (i->second == name) {
        i = self->holders_.erase(i);
        self->hold_(false);
      } else {
        ++i;
      }
    }
    return 0;
  }

  static const sd_bus_vtable kVtable[];

  sd_bus* bus_;
  std::function<void(bool)> hold_;
  std::map<uint32_t, std::string> holders_;  // cookie → the caller's unique name
  uint32_t nextCookie_ = 1;
};

const sd_bus_vtable Service::kVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Inhibit", "ss", "u", Service::Inhibit, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("UnInhibit", "u", "", Service::UnInhibit, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};

}  // namespace

std::unique_ptr<ScreenSaverService> OfferScreenSaverService(std::function<void(bool)> hold, std::string& why) {
  sd_bus* bus = nullptr;
  const int result = sd_bus_open_user(&bus);
  if (result < 0) {
    why = std::string("no session bus: ") + std::strerror(-result);
    return nullptr;
  }
  auto service = std::make_unique<Service>(bus, std::move(hold));
  if (!service->Begin(why)) return nullptr;
  return service;
}
