#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "dpi/dpi_report.h"
#include "dpi/dpi_session.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "support/delivered_input.h"
#include "support/input.h"
#include "support/saver_process.h"
#include "support/screen_capture.h"
#include "support/settings_files.h"

// The saver at 192 DPI: its window covers the whole screen in physical
// pixels and the ribbon is drawn in lines one pixel wide.

namespace {

// A line one pixel wide never fills a 2 x 2 square; one drawn twice as
// wide fills them all along its length.
bool Lit(const Capture& f, int x, int y) { return f.at(x, y) != RGB(0, 0, 0); }

int LitSquares(const Capture& f) {
  int squares = 0;
  for (int y = 0; y + 1 < f.height; ++y)
    for (int x = 0; x + 1 < f.width; ++x)
      squares += Lit(f, x, y) && Lit(f, x + 1, y) && Lit(f, x, y + 1) && Lit(f, x + 1, y + 1);
  return squares;
}

}  // namespace

TEST(SaverAtDpi, CoversTheScreenInPixelsWithOnePixelLines) {
  const int dpi = ChildDpi();
  if (dpi == 0) GTEST_SKIP() << "runs as a child of SaverDpi";
  HDC screen = GetDC(nullptr);
  ASSERT_EQ(GetDeviceCaps(screen, LOGPIXELSY), dpi);
  const int pixelsWide = GetDeviceCaps(screen, HORZRES), pixelsHigh = GetDeviceCaps(screen, VERTRES);
  ReleaseDC(nullptr, screen);

  RemoveAllSettings();
  CreateDirectoryW(DirectoryOf(SettingsWritePath()).c_str(), nullptr);
  // One line, and the quickest curves, so that a second shows it all over.
  settings.lineCount = 1;
  settings.fineness = 100;
  WriteSettings();
  SetCursorPos(pixelsWide / 2, pixelsHigh / 2);

  SaverProcess saver(L"/s");
  HWND window = saver.WaitForWindow(kPatientWaitMs);
  ASSERT_NE(window, nullptr);
  RECT outer, client;
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, GetSystemMetrics(SM_CXVIRTUALSCREEN));
  EXPECT_EQ(client.bottom, GetSystemMetrics(SM_CYVIRTUALSCREEN));
  EXPECT_EQ(client.right, pixelsWide);
  EXPECT_EQ(client.bottom, pixelsHigh);
  EXPECT_EQ(outer.left, GetSystemMetrics(SM_XVIRTUALSCREEN));
  EXPECT_EQ(outer.top, GetSystemMetrics(SM_YVIRTUALSCREEN));

  RECT reached = {outer.right, outer.bottom, outer.left, outer.top};
  int frames = 0, litPixels = 0, squares = 0;
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < 30000 &&
         (reached.right - reached.left < client.right * 3 / 4 || reached.bottom - reached.top < client.bottom * 3 / 4)) {
    const Capture f = CaptureArea(nullptr, outer);
    ++frames;
    squares += LitSquares(f);
    for (int y = 0; y < f.height; ++y) {
      for (int x = 0; x < f.width; ++x) {
        if (!Lit(f, x, y)) continue;
        ++litPixels;
        reached = {std::min<LONG>(reached.left, x), std::min<LONG>(reached.top, y), std::max<LONG>(reached.right, x + 1),
                   std::max<LONG>(reached.bottom, y + 1)};
      }
    }
    Sleep(20);
  }
  EXPECT_GT(litPixels, 0);
  EXPECT_EQ(squares, 0) << "lines wider than one pixel, in " << frames << " frames";
  // The ribbon uses the whole window, not a part scaled down for 96 DPI.
  EXPECT_GE(reached.right - reached.left, client.right * 3 / 4);
  EXPECT_GE(reached.bottom - reached.top, client.bottom * 3 / 4);

  EXPECT_TRUE(TypeKeyUntil("Esc, until the saver ends", window, VK_ESCAPE, [&] { return !saver.Running(); }));
  EXPECT_EQ(saver.WaitForExit(0), 0u);
  RemoveAllSettings();
}

TEST(SaverDpi, CoversTheScreenInPixelsWithOnePixelLinesAt192) {
  if (ChildDpi() != 0) GTEST_SKIP();
  EXPECT_EQ(RunChildAt(192, "SaverAtDpi.*", TempFile(L"yurapon-saver-dpi.txt")), 0u);
}
