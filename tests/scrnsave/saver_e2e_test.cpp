#include <gtest/gtest.h>

#include <string>

#include "settings/settings.h"
#include "settings/settings_store.h"
#include "support/delivered_input.h"
#include "support/files.h"
#include "support/input.h"
#include "support/message_pump.h"
#include "support/saver_process.h"
#include "support/screen_capture.h"
#include "support/test_window.h"

namespace {

RECT Screen() {
  return {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
          GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
          GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

POINT Centre() {
  const RECT s = Screen();
  return {(s.left + s.right) / 2, (s.top + s.bottom) / 2};
}

// Runs the saver with the settings record's values stored, and keeps the
// pointer still at the centre of the screen while it starts.
class SaverEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateDirectoryW(DirectoryOf(SettingsWritePath()).c_str(), nullptr);
    const POINT c = Centre();
    SetCursorPos(c.x, c.y);
    PumpUntil([c] {
      POINT now;
      return GetCursorPos(&now) && now.x == c.x && now.y == c.y;
    });
  }
  void TearDown() override { DeleteFileW(SettingsWritePath().c_str()); }

  // Starts /s and waits until its window is up and has drawn something.
  HWND StartSaver(SaverProcess& saver) {
    EXPECT_TRUE(saver.Started());
    HWND window = saver.WaitForWindow(kPatientWaitMs);
    EXPECT_NE(window, nullptr) << "no saver window";
    return window;
  }

  static bool DrawsWithin(DWORD milliseconds) {
    return PumpUntil([] { return LitPixels(Screen()) > 200; }, milliseconds);
  }

  // Waits until the saver has drawn and holds the foreground, so that input
  // sent now reaches its window.
  static bool ReadyForInput(HWND window) {
    return PumpUntil([window] { return GetForegroundWindow() == window && LitPixels(Screen()) > 200; });
  }

  // Waits until the picture on the screen has changed `times` times.  The
  // saver draws only on its timer, which comes after any input waiting in its
  // queue, so frames seen after some input show that the input has been dealt
  // with; Wine puts a window's drawing on the screen a little after it is
  // done, hence more than one change.
  static bool KeepsDrawing(int times) {
    int last = LitPixels(Screen()), changes = 0;
    return PumpUntil(
        [&] {
          const int now = LitPixels(Screen());
          if (now != last) ++changes;
          last = now;
          return changes >= times;
        },
        kPatientWaitMs);
  }
};

}  // namespace

TEST_F(SaverEndToEnd, CoversTheScreenTopmostAndDraws) {
  SaverProcess saver(L"/s");
  HWND window = StartSaver(saver);
  ASSERT_NE(window, nullptr);
  const DWORD shown = GetTickCount();
  RECT r;
  GetWindowRect(window, &r);
  const RECT s = Screen();
  EXPECT_EQ(r.left, s.left);
  EXPECT_EQ(r.top, s.top);
  EXPECT_EQ(r.right, s.right);
  EXPECT_EQ(r.bottom, s.bottom);
  EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_TRUE(IsWindowVisible(window));
  // How soon it draws is for a benchmark to measure; here only that it does.
  EXPECT_TRUE(DrawsWithin(kPatientWaitMs))
      << "nothing drawn " << (GetTickCount() - shown) << " ms after the window appeared";
  EXPECT_TRUE(TypeKeyUntil("Space, until the saver ends", window, VK_SPACE, [&] { return !saver.Running(); }));
  EXPECT_EQ(saver.WaitForExit(0), 0u);
}

TEST_F(SaverEndToEnd, SmallMouseJitterKeepsItAndRealTravelClosesIt) {
  SaverProcess saver(L"/s");
  HWND window = StartSaver(saver);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(DrawsWithin(kPatientWaitMs));
  ASSERT_TRUE(ReadyForInput(window));
  const POINT c = Centre();
  const POINT jitter = {c.x + 2, c.y + 1};  // 3 pixels of travel
  ASSERT_TRUE(SendWhenReady("a 3-pixel move", window, &jitter, [&] { MovePointerTo(jitter); }));
  EXPECT_TRUE(KeepsDrawing(3) && IsWindow(window) && saver.Running()) << "a 3-pixel move must not close the saver";
  const POINT travel = {c.x + 10, c.y};
  EXPECT_TRUE(DeliverInput("a 10-pixel move, until the saver ends", window, &travel, [&] { MovePointerTo(travel); },
                           [&] { return !saver.Running(); }));
  EXPECT_EQ(saver.WaitForExit(0), 0u) << "a 10-pixel move closes the saver with exit code 0";
}

TEST_F(SaverEndToEnd, EachInputClosesIt) {
  struct Row { const char* what; void (*act)(); };
  const Row rows[] = {
      {"key", [] { TypeKey('A'); }},
      {"left button", [] { SendMouseEvent(MOUSEEVENTF_LEFTDOWN); SendMouseEvent(MOUSEEVENTF_LEFTUP); }},
      {"right button", [] { SendMouseEvent(MOUSEEVENTF_RIGHTDOWN); SendMouseEvent(MOUSEEVENTF_RIGHTUP); }},
      {"middle button", [] { SendMouseEvent(MOUSEEVENTF_MIDDLEDOWN); SendMouseEvent(MOUSEEVENTF_MIDDLEUP); }},
  };
  for (const Row& row : rows) {
    SaverProcess saver(L"/s");
    HWND window = StartSaver(saver);
    ASSERT_NE(window, nullptr) << row.what;
    ASSERT_TRUE(ReadyForInput(window)) << row.what;
    EXPECT_TRUE(DeliverInput(std::string(row.what) + ", until the saver ends", window, nullptr, row.act,
                             [&] { return !saver.Running(); }));
    EXPECT_EQ(saver.WaitForExit(0), 0u) << row.what;
  }
}

TEST_F(SaverEndToEnd, ActivationMovingToAnotherWindowClosesIt) {
  SaverProcess saver(L"/s");
  HWND window = StartSaver(saver);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(ReadyForInput(window));
  // A window of the test's own, away from the pointer, takes the activation
  // as another program's would.
  HWND other = MakeTestWindow(L"YuraponOtherWindow", WHITE_BRUSH, 0, 0, 0, 120, 90);
  ASSERT_NE(other, nullptr);
  SetForegroundWindow(other);
  EXPECT_TRUE(PumpUntil([&] { return !saver.Running(); })) << "the saver kept running without the activation";
  EXPECT_EQ(saver.WaitForExit(0), 0u);
  DestroyWindow(other);
}

TEST_F(SaverEndToEnd, BadCommandLinesEndAtOnceWithoutAWindow) {
  const wchar_t* rows[] = {L"/p 12345678", L"/p 0", L"/p", L"/p:notanumber", L"/x", L"/s junk", L"-p 4294967295"};
  for (const wchar_t* arguments : rows) {
    SaverProcess saver(arguments);
    ASSERT_TRUE(saver.Started());
    const DWORD code = saver.WaitForExit(kPatientWaitMs);
    const std::string shown(arguments, arguments + std::wstring(arguments).size());
    EXPECT_NE(code, STILL_ACTIVE) << "still running: " << shown;
    EXPECT_NE(code, 0u) << shown;
    EXPECT_TRUE(saver.SaverWindows().empty());
  }
}

TEST_F(SaverEndToEnd, PasswordSwitchOnNtDoesNothing) {
  SaverProcess saver(L"/a 0");
  EXPECT_EQ(saver.WaitForExit(kPatientWaitMs), 0u);
  EXPECT_TRUE(saver.SaverWindows().empty());
}

TEST_F(SaverEndToEnd, HandEditedSettingsNeverStopTheAnimation) {
  struct Row { const char* what; std::string utf8; };
  const Row rows[] = {
      {"zeros", "[ゆらぽん]\r\n線の数=0\r\n細かさ=0\r\n先頭色=0\r\n最後尾色=0\r\n変化量=0\r\n"},
      {"negatives", "[ゆらぽん]\r\n線の数=-1\r\n細かさ=-900\r\n先頭色=-1\r\n最後尾色=-1\r\n変化量=-8\r\n"},
      {"huge", "[ゆらぽん]\r\n線の数=2147483647\r\n細かさ=99999999999\r\n先頭色=1\r\n最後尾色=1\r\n変化量=4000000000\r\n"},
      {"not numbers", "[ゆらぽん]\r\n線の数=abc\r\n細かさ=x1\r\n先頭色=yes\r\n最後尾色=？\r\n変化量=--\r\n"},
      {"empty values", "[ゆらぽん]\r\n線の数=\r\n細かさ=\r\n先頭色=\r\n最後尾色=\r\n変化量=\r\n"},
      {"missing keys", "[ゆらぽん]\r\n"},
      {"binary garbage", std::string("\xff\xfe\x00\x01[\x82\xe4\x82\xe7]\n\x90\xfc=\x9a\x00\x00", 19)},
      {"1 MB line", "[ゆらぽん]\r\n細かさ=" + std::string(1 << 20, '7') + "\r\n"},
      {"mode 2", "[ゆらぽん]\r\n最後尾色=2\r\n先頭色=2\r\n変化量=1\r\n"},
  };
  for (const Row& row : rows) {
    const std::string bytes = row.what == std::string("binary garbage") ? row.utf8 : Cp932(row.utf8);
    ASSERT_TRUE(WriteBytes(SettingsWritePath(), bytes));
    SaverProcess saver(L"/s");
    HWND window = StartSaver(saver);
    ASSERT_NE(window, nullptr) << row.what;
    // Still animating ten pictures on: neither ended nor stuck.
    EXPECT_TRUE(DrawsWithin(kPatientWaitMs) && KeepsDrawing(10) && saver.Running()) << row.what;
    ASSERT_TRUE(ReadyForInput(window)) << row.what;
    EXPECT_TRUE(TypeKeyUntil("Esc, until the saver ends", window, VK_ESCAPE, [&] { return !saver.Running(); }))
        << row.what;
    EXPECT_EQ(saver.WaitForExit(0), 0u) << row.what;
    EXPECT_EQ(ReadBytes(SettingsWritePath()), bytes) << row.what << ": the saver must not touch the file";
  }
}

namespace {

// Clear of the cover below: the clicks on the preview bring its host up.
HWND MakePreviewHost(int width, int height) {
  return MakeTestWindow(L"YuraponPreviewHost", GRAY_BRUSH, 0, 200, 200, width, height);
}

// A black window over the screen's top left corner.
HWND MakeCover(int width, int height) {
  return MakeTestWindow(L"YuraponBlackCover", BLACK_BRUSH, WS_EX_TOPMOST, 0, 0, width, height);
}

std::wstring HandleText(HWND window) { return std::to_wstring(reinterpret_cast<uintptr_t>(window)); }

}  // namespace

TEST_F(SaverEndToEnd, PreviewFillsItsParentIgnoresInputAndEndsWithIt) {
  HWND host = MakePreviewHost(152, 112);
  ASSERT_NE(host, nullptr);
  SaverProcess saver(L"/p " + HandleText(host));
  HWND preview = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (preview = saver.WaitForWindow(10, host)) != nullptr || !saver.Running(); }));
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(GetParent(preview), host);
  EXPECT_TRUE(GetWindowLongW(preview, GWL_STYLE) & WS_CHILD);
  RECT client, hostClient;
  GetClientRect(preview, &client);
  GetClientRect(host, &hostClient);
  EXPECT_EQ(client.right, hostClient.right);
  EXPECT_EQ(client.bottom, hostClient.bottom);
  EXPECT_TRUE(saver.SaverWindows().empty()) << "the preview makes no top-level window";

  // Input over the preview never closes it.
  // The host is the test's own window: it is brought up so that the input
  // reaches the preview in it.
  SetForegroundWindow(host);
  const POINT inside = {250, 250}, further = {290, 280};
  ASSERT_TRUE(SendWhenReady("travel, clicks and a key over the preview", preview, &inside, [&] {
    MovePointerTo(inside);
    MovePointerTo(further);
    SendMouseEvent(MOUSEEVENTF_LEFTDOWN);
    SendMouseEvent(MOUSEEVENTF_LEFTUP);
    SendMouseEvent(MOUSEEVENTF_RIGHTDOWN);
    SendMouseEvent(MOUSEEVENTF_RIGHTUP);
    TypeKey('A');
  }));
  PostMessageW(preview, WM_KEYDOWN, 'B', 0);
  PostMessageW(preview, WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));

  // What a child of another process's window draws does not reach the
  // screen here, so lift the preview out onto the desktop to look at it.
  // It draws only on its timer, which waits behind the input above: drawing
  // shows that it has dealt with that input and is still there.
  HWND cover = MakeCover(152, 112);
  ASSERT_TRUE(PumpUntil([] { return LitPixels(RECT{0, 0, 152, 112}) <= 20; }))
      << "the black cover must hide the screen corner";
  SetParent(preview, nullptr);
  SetWindowPos(preview, HWND_TOPMOST, 0, 0, 152, 112, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  bool drew = false;
  PumpUntil([&] { return drew = LitPixels(RECT{0, 0, 152, 112}) > 20; });
  EXPECT_TRUE(drew) << "the preview draws its ribbon";
  EXPECT_TRUE(saver.Running());
  EXPECT_TRUE(IsWindow(preview));
  SetParent(preview, host);
  SetWindowPos(preview, nullptr, 0, 0, 152, 112, SWP_NOZORDER | SWP_NOACTIVATE);
  DestroyWindow(cover);

  DestroyWindow(host);
  EXPECT_EQ(saver.WaitForExit(kPatientWaitMs), 0u) << "the preview ends with its parent";
}
