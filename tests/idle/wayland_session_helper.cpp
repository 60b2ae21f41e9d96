// What the idle watcher's Wayland tests need from other clients of the
// session: a window (a toplevel filled with red), and with "inhibit" an
// idle inhibitor on it, as a video player holds one.  Says "shown" once
// the compositor has shown the window, and holds both until standard
// input closes.  Says "keyboard" when the window gets the keyboard, as a
// lock screen must.
#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstring>

#include "idle-inhibit-unstable-v1-client-protocol.h"
#include "wayland/shm_buffer.h"
#include "xdg-shell-client-protocol.h"

namespace {

wl_compositor* compositor = nullptr;
wl_shm* shm = nullptr;
xdg_wm_base* wmBase = nullptr;
zwp_idle_inhibit_manager_v1* inhibitManager = nullptr;
wl_seat* seat = nullptr;
int32_t width = 0, height = 0;
bool configured = false;

void OnGlobal(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
    compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
    wmBase = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && seat == nullptr) {
    seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, zwp_idle_inhibit_manager_v1_interface.name) == 0) {
    inhibitManager = static_cast<zwp_idle_inhibit_manager_v1*>(
        wl_registry_bind(registry, name, &zwp_idle_inhibit_manager_v1_interface, 1));
  }
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

void OnKeymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { close(fd); }
void OnKeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {
  std::printf("keyboard\n");
  std::fflush(stdout);
}
void OnKeyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
void OnKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OnModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OnRepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}
const wl_keyboard_listener kKeyboardListener = {OnKeymap, OnKeyboardEnter, OnKeyboardLeave, OnKey, OnModifiers,
                                                OnRepeatInfo};

// The keyboard is asked for only once the seat has one.
wl_keyboard* keyboard = nullptr;
void OnCapabilities(void*, wl_seat* s, uint32_t capabilities) {
  if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0 && keyboard == nullptr) {
    keyboard = wl_seat_get_keyboard(s);
    wl_keyboard_add_listener(keyboard, &kKeyboardListener, nullptr);
  }
}
void OnSeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener = {OnCapabilities, OnSeatName};

void OnPing(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener kWmBaseListener = {OnPing};

void OnSurfaceConfigure(void*, xdg_surface* surface, uint32_t serial) {
  xdg_surface_ack_configure(surface, serial);
  configured = true;
}
const xdg_surface_listener kSurfaceListener = {OnSurfaceConfigure};

void OnToplevelConfigure(void*, xdg_toplevel*, int32_t w, int32_t h, wl_array*) {
  if (w > 0 && h > 0) width = w, height = h;
}
void OnToplevelClose(void*, xdg_toplevel*) {}
void OnToplevelBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void OnToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener kToplevelListener = {OnToplevelConfigure, OnToplevelClose, OnToplevelBounds,
                                                 OnToplevelCapabilities};

void OnFrameDone(void* data, wl_callback* callback, uint32_t) {
  *static_cast<bool*>(data) = true;
  wl_callback_destroy(callback);
}
const wl_callback_listener kFrameListener = {OnFrameDone};

}  // namespace

int main(int argc, char** argv) {
  const bool inhibit = argc > 1 && std::strcmp(argv[1], "inhibit") == 0;
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "wayland_session_helper: cannot connect to the compositor\n");
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, nullptr);
  wl_display_roundtrip(display);
  if (compositor == nullptr || shm == nullptr || wmBase == nullptr || (inhibit && inhibitManager == nullptr)) {
    std::fprintf(stderr, "wayland_session_helper: the compositor lacks a global it needs\n");
    return 1;
  }
  xdg_wm_base_add_listener(wmBase, &kWmBaseListener, nullptr);
  if (seat != nullptr) {
    wl_seat_add_listener(seat, &kSeatListener, nullptr);
    wl_display_roundtrip(display);
  }
  wl_surface* surface = wl_compositor_create_surface(compositor);
  xdg_surface* xdgSurface = xdg_wm_base_get_xdg_surface(wmBase, surface);
  xdg_surface_add_listener(xdgSurface, &kSurfaceListener, nullptr);
  xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdgSurface);
  xdg_toplevel_add_listener(toplevel, &kToplevelListener, nullptr);
  xdg_toplevel_set_title(toplevel, inhibit ? "idle inhibitor" : "lock stand-in");
  wl_surface_commit(surface);
  while (!configured && wl_display_dispatch(display) >= 0) {
  }
  if (width <= 0 || height <= 0) width = 640, height = 480;
  const char* error = nullptr;
  ShmBuffer* buffer = CreateShmBuffer(shm, width, height, error);
  if (buffer == nullptr) {
    std::fprintf(stderr, "wayland_session_helper: %s\n", error);
    return 1;
  }
  auto* pixels = static_cast<uint32_t*>(buffer->memory);
  for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) pixels[i] = 0xffff0000u;
  zwp_idle_inhibitor_v1* inhibitor =
      inhibit ? zwp_idle_inhibit_manager_v1_create_inhibitor(inhibitManager, surface) : nullptr;
  bool shown = false;
  wl_callback* frame = wl_surface_frame(surface);
  wl_callback_add_listener(frame, &kFrameListener, &shown);
  wl_surface_attach(surface, buffer->buffer, 0, 0);
  wl_surface_damage(surface, 0, 0, width, height);
  wl_surface_commit(surface);
  while (!shown && wl_display_dispatch(display) >= 0) {
  }
  std::printf("shown\n");
  std::fflush(stdout);
  // Answers the compositor's pings until standard input closes.
  for (;;) {
    wl_display_flush(display);
    pollfd fds[2] = {{0, POLLIN, 0}, {wl_display_get_fd(display), POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) break;
    if (fds[0].revents != 0) {
      char byte;
      if (read(0, &byte, 1) <= 0) break;
    }
    if (fds[1].revents != 0 && wl_display_dispatch(display) < 0) break;
  }
  if (inhibitor != nullptr) zwp_idle_inhibitor_v1_destroy(inhibitor);
  xdg_toplevel_destroy(toplevel);
  xdg_surface_destroy(xdgSurface);
  wl_surface_destroy(surface);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
