// A window that opens while the saver runs, as a user's application or a
// dialog would: an xdg toplevel filled with grey.  Says "mapped" once the
// compositor has its first picture, "keyboard" when the keyboard comes to
// it, "key CODE" for each key pressed on it; closes when its standard
// input does.
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstring>

#include "xdg-shell-client-protocol.h"

namespace {

wl_compositor* compositor = nullptr;
wl_shm* shm = nullptr;
xdg_wm_base* wmBase = nullptr;
wl_seat* seat = nullptr;
wl_keyboard* keyboard = nullptr;
wl_surface* surface = nullptr;
bool configured = false;
int32_t width = 320, height = 240;

void Say(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

void OnKeymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { close(fd); }
void OnEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) { Say("keyboard"); }
void OnLeave(void*, wl_keyboard*, uint32_t, wl_surface*) { Say("no keyboard"); }
void OnKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
  if (state == WL_KEYBOARD_KEY_STATE_PRESSED) {
    std::printf("key %u\n", key);
    std::fflush(stdout);
  }
}
void OnModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OnRepeat(void*, wl_keyboard*, int32_t, int32_t) {}
const wl_keyboard_listener kKeyboardListener = {OnKeymap, OnEnter, OnLeave, OnKey, OnModifiers, OnRepeat};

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

void OnToplevelConfigure(void*, xdg_toplevel*, int32_t w, int32_t h, wl_array*) {
  if (w > 0 && h > 0) {
    width = w;
    height = h;
  }
}
void OnToplevelClose(void*, xdg_toplevel*) {}
void OnBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void OnCapabilitiesOfToplevel(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener kToplevelListener = {OnToplevelConfigure, OnToplevelClose, OnBounds,
                                                 OnCapabilitiesOfToplevel};

void OnSurfaceConfigure(void*, xdg_surface* s, uint32_t serial) {
  xdg_surface_ack_configure(s, serial);
  configured = true;
}
const xdg_surface_listener kSurfaceListener = {OnSurfaceConfigure};

void OnGlobal(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
  if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
    compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
    wmBase = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    xdg_wm_base_add_listener(wmBase, &kWmBaseListener, nullptr);
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && seat == nullptr) {
    seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, version < 5 ? version : 5));
    wl_seat_add_listener(seat, &kSeatListener, nullptr);
  }
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

wl_buffer* GreyBuffer() {
  const int32_t stride = width * 4;
  const size_t size = static_cast<size_t>(stride) * height;
  const int fd = memfd_create("focus-taker", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) return nullptr;
  void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) return nullptr;
  std::memset(pixels, 0x80, size);
  munmap(pixels, size);
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(size));
  wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  return buffer;
}

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "focus_taker: cannot connect to the compositor\n");
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, nullptr);
  wl_display_roundtrip(display);
  if (compositor == nullptr || shm == nullptr || wmBase == nullptr) {
    std::fprintf(stderr, "focus_taker: the compositor lacks wl_compositor, wl_shm or xdg_wm_base\n");
    return 1;
  }
  surface = wl_compositor_create_surface(compositor);
  xdg_surface* xdgSurface = xdg_wm_base_get_xdg_surface(wmBase, surface);
  xdg_surface_add_listener(xdgSurface, &kSurfaceListener, nullptr);
  xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdgSurface);
  xdg_toplevel_add_listener(toplevel, &kToplevelListener, nullptr);
  xdg_toplevel_set_title(toplevel, "focus taker");
  xdg_toplevel_set_app_id(toplevel, "focus-taker");
  wl_surface_commit(surface);
  while (!configured) {
    if (wl_display_dispatch(display) < 0) return 1;
  }
  wl_buffer* buffer = GreyBuffer();
  if (buffer == nullptr) {
    std::fprintf(stderr, "focus_taker: cannot make a buffer\n");
    return 1;
  }
  wl_surface_attach(surface, buffer, 0, 0);
  wl_surface_damage(surface, 0, 0, width, height);
  wl_surface_commit(surface);
  wl_display_roundtrip(display);
  Say("mapped");
  const int fd = wl_display_get_fd(display);
  for (;;) {
    wl_display_flush(display);
    pollfd fds[] = {{fd, POLLIN, 0}, {0, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) break;
    if ((fds[1].revents & (POLLIN | POLLHUP)) != 0) {
      char byte;
      if (read(0, &byte, 1) <= 0) break;
    }
    if ((fds[0].revents & POLLIN) != 0 && wl_display_dispatch(display) < 0) break;
  }
  xdg_toplevel_destroy(toplevel);
  xdg_surface_destroy(xdgSurface);
  wl_surface_destroy(surface);
  wl_buffer_destroy(buffer);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return 0;
}
