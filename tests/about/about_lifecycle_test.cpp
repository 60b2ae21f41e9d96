#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "about_box_harness.h"
#include "scrnsave/scrnsave.h"

namespace {

// The low word of a GDI handle is its slot in the process's handle table.
// Wine hands a deleted object's slot to the next new object and a leaked one
// keeps its slot for good, so leaks show as free slots that went missing.
unsigned Slot(HGDIOBJ object) { return LOWORD(reinterpret_cast<uintptr_t>(object)); }

std::vector<HPEN> MakePens(int count) {
  std::vector<HPEN> pens;
  for (int i = 0; i < count; ++i) pens.push_back(CreatePen(PS_SOLID, 1, RGB(i & 0xFF, 0, 0)));
  return pens;
}

void DeletePens(const std::vector<HPEN>& pens) {
  for (HPEN pen : pens) DeleteObject(pen);
}

// The highest slot any object of this process has had so far, as far as
// the test has seen.
unsigned highestSlotSeen = 0;

// How many slots are free: new objects take freed slots until there are none
// left and a never-used one comes.  That last one is freed too, so each count
// leaves one more free slot behind.
int FreeSlots() {
  std::vector<HPEN> pens;
  bool fresh = false;
  while (!fresh && pens.size() < 50000) {
    pens.push_back(CreatePen(PS_SOLID, 1, RGB(pens.size() & 0xFF, 0, 0)));
    fresh = Slot(pens.back()) > highestSlotSeen;
  }
  for (HPEN pen : pens) highestSlotSeen = std::max(highestSlotSeen, Slot(pen));
  DeletePens(pens);
  return static_cast<int>(pens.size()) - 1;
}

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
  ASSERT_TRUE(box.Finish(5000));
  EXPECT_EQ(box.result(), 1);
  if (destroyWatch != nullptr) UnhookWindowsHookEx(destroyWatch);
  destroyWatch = nullptr;
}

}  // namespace

TEST(AboutBoxLifecycle, FiftyOpeningsLeakNoGdiObjectAndGiveTheLinksTheirProceduresBack) {
  hMainInstance = GetModuleHandleW(nullptr);
  // Enough freed slots that the box never needs a new one, then one opening
  // for whatever Wine keeps once loaded (the icon, the cursor, the font).
  const std::vector<HPEN> pens = MakePens(1000);
  for (HPEN pen : pens) highestSlotSeen = std::max(highestSlotSeen, Slot(pen));
  DeletePens(pens);
  OpenAndClose(false);
  const int freeBefore = FreeSlots();

  linksDestroyed = linksGivenBack = 0;
  for (int i = 0; i < 50; ++i) {
    OpenAndClose(true);
    if (HasFatalFailure()) return;
  }
  // Wine frees a few objects of its own lazily, so more slots may be free
  // than before; one object kept per opening would take 50 away.
  const int lost = freeBefore + 1 - FreeSlots();
  EXPECT_LE(lost, 10) << "GDI objects left behind by 50 openings";
  EXPECT_EQ(linksDestroyed, 100);
  EXPECT_EQ(linksGivenBack, 100) << "link controls destroyed with the box's procedure still on them";
}
