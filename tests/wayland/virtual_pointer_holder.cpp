// Holds a virtual pointer on the compositor's seat for as long as its
// standard input stays open, so that a headless compositor, which has no
// real pointer, has one that `swaymsg seat … cursor move` can move.
// Says "ready" on standard output once the compositor has the device.
#include <unistd.h>

#include "holder_connection.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

int main() {
  HolderConnection connection("virtual_pointer_holder");
  connection.Want(wl_seat_interface, 1);
  connection.Want(zwlr_virtual_pointer_manager_v1_interface, 1);
  if (!connection.Connect()) return 1;
  auto* manager = connection.Bound<zwlr_virtual_pointer_manager_v1>(zwlr_virtual_pointer_manager_v1_interface);
  if (manager == nullptr) return connection.Fail("the compositor has no zwlr_virtual_pointer_manager_v1");
  zwlr_virtual_pointer_v1* pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, connection.Bound<wl_seat>(wl_seat_interface));
  const bool held = connection.Roundtrip("the compositor refused the virtual pointer");
  if (held) {
    HolderConnection::Say("ready");
    char byte;
    while (read(0, &byte, 1) > 0) {
    }
  }
  zwlr_virtual_pointer_v1_destroy(pointer);
  if (!held) return 1;
  wl_display_roundtrip(connection.display());
  return 0;
}
