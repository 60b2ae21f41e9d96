#include "linux_program/idle/wayland_idle.h"

#include <poll.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ext-idle-notify-v1-client-protocol.h"
#include "kde-idle-client-protocol.h"

namespace {

struct Globals {
  wl_seat* seat = nullptr;
  ext_idle_notifier_v1* standard = nullptr;
  org_kde_kwin_idle* kde = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* globals = static_cast<Globals*>(data);
  // The first seat is the user's; a session has one.
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals->seat == nullptr) {
    globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0) {
    globals->standard =
        static_cast<ext_idle_notifier_v1*>(wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
  } else if (std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0) {
    globals->kde = static_cast<org_kde_kwin_idle*>(wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
  }
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

class WaylandIdle final : public IdleSource {
 public:
  WaylandIdle(wl_display* display, wl_registry* registry, Globals globals, int waitSeconds)
      : display_(display), registry_(registry), globals_(globals) {
    const uint32_t ms = static_cast<uint32_t>(waitSeconds) * 1000u;
    if (globals_.standard != nullptr) {
      standard_ = ext_idle_notifier_v1_get_idle_notification(globals_.standard, ms, globals_.seat);
      ext_idle_notification_v1_add_listener(standard_, &kStandardListener, this);
    } else {
      kde_ = org_kde_kwin_idle_get_idle_timeout(globals_.kde, globals_.seat, ms);
      org_kde_kwin_idle_timeout_add_listener(kde_, &kKdeListener, this);
    }
  }

  ~WaylandIdle() override {
    if (standard_ != nullptr) ext_idle_notification_v1_destroy(standard_);
    if (kde_ != nullptr) org_kde_kwin_idle_timeout_release(kde_);
    if (globals_.standard != nullptr) ext_idle_notifier_v1_destroy(globals_.standard);
    if (globals_.kde != nullptr) org_kde_kwin_idle_destroy(globals_.kde);
    wl_seat_destroy(globals_.seat);
    wl_registry_destroy(registry_);
    wl_display_flush(display_);
    wl_display_disconnect(display_);
  }

  std::string Name() const override {
    return standard_ != nullptr ? "the compositor's ext_idle_notifier_v1" : "the compositor's org_kde_kwin_idle";
  }
  int Descriptor() const override { return wl_display_get_fd(display_); }
  void Flush() override { wl_display_flush(display_); }

  bool Dispatch(std::vector<IdleEvent>& events, std::string& why) override {
    events_ = &events;
    bool ok = true;
    if (wl_display_prepare_read(display_) == 0) {
      pollfd fd = {wl_display_get_fd(display_), POLLIN, 0};
      if (poll(&fd, 1, 0) > 0) {
        ok = wl_display_read_events(display_) == 0;
      } else {
        wl_display_cancel_read(display_);
      }
    }
    if (ok) ok = wl_display_dispatch_pending(display_) >= 0;
    events_ = nullptr;
    if (!ok) {
      const int error = wl_display_get_error(display_);
      why = std::string("the connection to the Wayland compositor was lost") +
            (error != 0 ? std::string(": ") + std::strerror(error) : std::string());
    }
    return ok;
  }

  bool PrepareSaver(std::vector<std::string>& saverArguments, std::string&) override {
    saverArguments = {"--wayland"};
    return true;
  }

 private:
  static void OnIdle(void* data) {
    auto* self = static_cast<WaylandIdle*>(data);
    if (self->events_ != nullptr) self->events_->push_back(IdleEvent::Idle);
  }
  static void OnStandardIdled(void* data, ext_idle_notification_v1*) { OnIdle(data); }
  static void OnStandardResumed(void*, ext_idle_notification_v1*) {}
  static void OnKdeIdle(void* data, org_kde_kwin_idle_timeout*) { OnIdle(data); }
  static void OnKdeResumed(void*, org_kde_kwin_idle_timeout*) {}
  static constexpr ext_idle_notification_v1_listener kStandardListener = {OnStandardIdled, OnStandardResumed};
  static constexpr org_kde_kwin_idle_timeout_listener kKdeListener = {OnKdeIdle, OnKdeResumed};

  wl_display* display_;
  wl_registry* registry_;
  Globals globals_;
  ext_idle_notification_v1* standard_ = nullptr;
  org_kde_kwin_idle_timeout* kde_ = nullptr;
  std::vector<IdleEvent>* events_ = nullptr;
};

}  // namespace

std::unique_ptr<IdleSource> OpenWaylandIdle(int waitSeconds, WaylandIdleKind& kind, std::string& why) {
  kind = WaylandIdleKind::None;
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (name == nullptr || *name == '\0') {
    why = "no Wayland compositor ($WAYLAND_DISPLAY is not set)";
    return nullptr;
  }
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    why = std::string("cannot connect to the Wayland compositor ") + name + ": " + std::strerror(errno);
    return nullptr;
  }
  Globals globals;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &globals);
  if (wl_display_roundtrip(display) < 0) {
    why = "the Wayland compositor closed the connection";
    wl_display_disconnect(display);
    return nullptr;
  }
  if (globals.seat == nullptr || (globals.standard == nullptr && globals.kde == nullptr)) {
    why = globals.seat == nullptr ? "the Wayland compositor has no seat"
                                  : "the Wayland compositor offers no idle notices (neither ext_idle_notifier_v1 "
                                    "nor org_kde_kwin_idle)";
    if (globals.seat != nullptr) wl_seat_destroy(globals.seat);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return nullptr;
  }
  kind = globals.standard != nullptr ? WaylandIdleKind::Standard : WaylandIdleKind::Kde;
  if (globals.standard != nullptr && globals.kde != nullptr) {
    org_kde_kwin_idle_destroy(globals.kde);
    globals.kde = nullptr;
  }
  return std::make_unique<WaylandIdle>(display, registry, globals, waitSeconds);
}
