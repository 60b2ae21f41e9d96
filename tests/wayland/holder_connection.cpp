#include "holder_connection.h"

#include <cstdio>
#include <cstring>

const wl_registry_listener HolderConnection::kRegistryListener = {OnGlobal, OnGlobalRemove};

HolderConnection::HolderConnection(const char* name) : name_(name) {}

HolderConnection::~HolderConnection() {
  for (const Global& global : globals_) {
    if (global.proxy != nullptr) wl_proxy_destroy(static_cast<wl_proxy*>(global.proxy));
  }
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  if (display_ != nullptr) wl_display_disconnect(display_);
}

void HolderConnection::Want(const wl_interface& interface, uint32_t version) {
  globals_.push_back({&interface, version, nullptr});
}

bool HolderConnection::Connect() {
  display_ = wl_display_connect(nullptr);
  if (display_ == nullptr) {
    Fail("cannot connect to the compositor");
    return false;
  }
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &kRegistryListener, this);
  wl_display_roundtrip(display_);
  return true;
}

void HolderConnection::OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                                uint32_t version) {
  for (Global& global : static_cast<HolderConnection*>(data)->globals_) {
    if (global.proxy == nullptr && version >= global.version && std::strcmp(interface, global.interface->name) == 0) {
      global.proxy = wl_registry_bind(registry, name, global.interface, global.version);
    }
  }
}

void* HolderConnection::BoundProxy(const wl_interface& interface) const {
  for (const Global& global : globals_) {
    if (global.interface == &interface) return global.proxy;
  }
  return nullptr;
}

bool HolderConnection::Roundtrip(const char* failure) {
  if (wl_display_roundtrip(display_) >= 0) return true;
  Fail(failure);
  return false;
}

int HolderConnection::Fail(const std::string& what) const {
  std::fprintf(stderr, "%s: %s\n", name_, what.c_str());
  return 1;
}

void HolderConnection::Say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}
