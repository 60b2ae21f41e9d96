#pragma once
// What the input-holding helpers share: a connection to the compositor of
// WAYLAND_DISPLAY with the globals they need bound, their messages, and
// everything let go again when it ends, on every way out, so that the leak
// checker of a sanitizer build finds nothing left.
#include <wayland-client.h>

#include <string>
#include <vector>

class HolderConnection {
 public:
  // `name` begins each message on standard error.
  explicit HolderConnection(const char* name);
  ~HolderConnection();
  HolderConnection(const HolderConnection&) = delete;
  HolderConnection& operator=(const HolderConnection&) = delete;

  // Asks for the first global of `interface` that the compositor offers at
  // `version` or later, bound at `version`.  Before Connect.
  void Want(const wl_interface& interface, uint32_t version);

  // Connects and binds what was asked for; false, said, when there is no
  // compositor.
  bool Connect();

  // What Connect bound of `interface`, or null when none was offered.
  template <typename Proxy>
  Proxy* Bound(const wl_interface& interface) const {
    return static_cast<Proxy*>(BoundProxy(interface));
  }

  // A round trip; false, with `failure` said, when it fails.
  bool Roundtrip(const char* failure);

  wl_display* display() const { return display_; }

  // Says "NAME: `what`" on standard error; gives 1, the helpers' status for
  // a failure.
  int Fail(const std::string& what) const;

  // Writes `line` on standard output at once.
  static void Say(const char* line);

 private:
  struct Global {
    const wl_interface* interface;
    uint32_t version;
    void* proxy;
  };
  static void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
  static void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
  static const wl_registry_listener kRegistryListener;
  void* BoundProxy(const wl_interface& interface) const;

  const char* name_;
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  std::vector<Global> globals_;
};
