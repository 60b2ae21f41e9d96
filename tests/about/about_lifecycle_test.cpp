#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "about_box_harness.h"
#include "scrnsave/scrnsave.h"
#include "support/files.h"
#include "support/gdi_slots.h"
#include "support/input.h"
#include "support/message_pump.h"

namespace {

// Records, as each link control is destroyed, whether it has its own class's
// procedure back.
HHOOK destroyWatch = nullptr;
int linksDestroyed = 0;
int linksGivenBack = 0;

LRESULT CALLBACK WatchDestroy(int code, WPARAM wParam, LPARAM lParam) {
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && call->message == WM_DESTROY) {
    const int id = GetDlgCtrlID(call->hwnd);
    if (id == IDC_HOME_PAGE_LINK || id == IDC_MAIL_LINK) {
      ++linksDestroyed;
      linksGivenBack += GetWindowLongPtrW(call->hwnd, GWLP_WNDPROC) ==
                        static_cast<LONG_PTR>(GetClassLongPtrW(call->hwnd, GCLP_WNDPROC));
    }
  }
  return CallNextHookEx(destroyWatch, code, wParam, lParam);
}

void OpenAndClose(bool watch) {
  OpenAboutBox box([watch] {
    if (watch) destroyWatch = SetWindowsHookExW(WH_CALLWNDPROC, WatchDestroy, nullptr, GetCurrentThreadId());
  });
  ASSERT_NE(box.dialog(), nullptr);
  PostMessageW(box.control(IDOK), BM_CLICK, 0, 0);
  ASSERT_TRUE(box.WaitForEnd());
  EXPECT_EQ(box.result(), 1);
  if (destroyWatch != nullptr) UnhookWindowsHookEx(destroyWatch);
  destroyWatch = nullptr;
}

}  // namespace

TEST(AboutBoxLifecycle, FiftyOpeningsLeakNoGdiObjectAndGiveTheLinksTheirProceduresBack) {
  hMainInstance = GetModuleHandleW(nullptr);
  // One opening first, for whatever Wine keeps once loaded (the icon, the
  // cursor, the font).
  OpenAndClose(false);
  const int before = GdiSlotsInUse();
  linksDestroyed = linksGivenBack = 0;
  for (int i = 0; i < 50; ++i) {
    OpenAndClose(true);
    if (HasFatalFailure()) return;
  }
  const int after = GdiSlotsInUse();
  // Wine frees a few objects of its own lazily, so fewer may be in use than
  // before; one object kept per opening would be 50 more.
  EXPECT_LE(after, before + 10) << "GDI objects left behind by 50 openings";
  EXPECT_EQ(linksDestroyed, 100);
  EXPECT_EQ(linksGivenBack, 100) << "link controls destroyed with the box's procedure still on them";
  EXPECT_GE(GdiSlotsShownByLeaking(50), 45) << "the detector must see a leak of 50";
}
