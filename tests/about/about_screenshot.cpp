// about_screenshot RECT_FILE: opens the About box with the pointer over its
// home-page link, writes the box's outer rectangle ("left top width height")
// to RECT_FILE (a Windows path) and keeps the box open until that file is
// deleted, for make-screenshots to photograph it from the X display.
#include <windows.h>

#include <string>

#include "about_box_harness.h"
#include "scrnsave/scrnsave.h"
#include "support/delivered_input.h"
#include "support/files.h"
#include "support/input.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::wstring rectFile = Widen(argv[1]);
  hMainInstance = GetModuleHandleW(nullptr);
  OpenAboutBox box;
  if (box.dialog() == nullptr) return 1;
  // Point at the home-page link, as a user about to click it, until the box
  // shows the link's hand.
  const POINT over = CentreOnScreen(box.control(IDC_HOME_PAGE_LINK));
  const HCURSOR hand = LoadCursorW(hMainInstance, MAKEINTRESOURCEW(IDCUR_LINK));
  if (!DeliverInput("the pointer over the home-page link", box.control(IDC_HOME_PAGE_LINK), &over,
                    [over] { MovePointerTo(over); }, [hand] { return GetCursor() == hand; })) {
    return 1;
  }
  box.WaitUntilPainted();
  RECT r;
  GetWindowRect(box.dialog(), &r);
  const std::string rect = std::to_string(r.left) + " " + std::to_string(r.top) + " " +
                           std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top) + "\n";
  if (!WriteBytes(rectFile, rect)) return 1;
  return PumpUntil([&] { return !Exists(rectFile); }, 60000) ? 0 : 1;
}
