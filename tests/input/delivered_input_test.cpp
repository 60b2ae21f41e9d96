/*
 * Drives DeliverInput through three outcomes: a refusal before anything is sent, a success after a
 * resend, and a failure once the deadline passes. Each test hands it a callback that counts the
 * sends and another that tells whether the effect has come, then checks the result, the count and,
 * for failures, the message. The windows are real ones on the desktop, and a test waits for its
 * own to be in front before it sends. Their shared window procedure adds to one click count, which
 * the fixture sets to zero before each test; the fixture also destroys the windows afterwards.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support/delivered_input.h"
#include "support/message_pump.h"
#include "support/test_window.h"

// The helper every test sends real input through: it sends nothing a window
// cannot take, sends again what was lost, and says what it waited for.

namespace {

// Resends come quicker here than the tests' own, to keep this test short.
constexpr DWORD kQuickResendMs = 500;

// Global because the window procedure is a plain function with no access to the fixture. Without
// the reset in SetUp, clicks of an earlier test would already satisfy `clicks > 0`.
int clicks = 0;

LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) ++clicks;
  return DefWindowProcW(window, message, wParam, lParam);
}

// A window of the test's own that counts the clicks it is given.
HWND MakeCountingWindow(DWORD style, int x, int y) {
  WNDCLASSW c = {};
  c.lpfnWndProc = CountingProc;
  c.hInstance = GetModuleHandleW(nullptr);
  c.lpszClassName = L"YuraponCountingWindow";
  c.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  // Runs on every call, though the class can be registered only once in a process. Later
  // registrations fail, and the windows use the class from the first.
  RegisterClassW(&c);
  return CreateWindowExW(0, c.lpszClassName, L"", WS_POPUP | style, x, y, 200, 150, nullptr, nullptr, c.hInstance,
                         nullptr);
}

class DeliveredInput : public ::testing::Test {
 protected:
  void SetUp() override { clicks = 0; }
  void TearDown() override {
    // Runs after a failed ASSERT too. Keep stores a handle before the test checks it, so a null
    // can be in the list; DestroyWindow merely fails on it.
    for (HWND w : windows_) DestroyWindow(w);
    PumpPending();
  }
  HWND Keep(HWND window) {
    windows_.push_back(window);
    return window;
  }

 private:
  std::vector<HWND> windows_;
};

}  // namespace

TEST_F(DeliveredInput, NothingIsSentToAWindowThatCannotTakeIt) {
  HWND hidden = Keep(MakeCountingWindow(0, 100, 100));
  ASSERT_NE(hidden, nullptr);
  HWND shown = Keep(MakeCountingWindow(WS_VISIBLE, 400, 100));
  ASSERT_NE(shown, nullptr);
  // Topmost, so it stays above the shown window even when that one is brought to the front. It
  // hides only the corner from (400, 100) to (450, 150).
  HWND cover = Keep(MakeTestWindow(L"YuraponInputCover", BLACK_BRUSH, WS_EX_TOPMOST, 400, 100, 50, 50));
  ASSERT_NE(cover, nullptr);
  SetForegroundWindow(shown);
  ASSERT_TRUE(PumpUntil([shown] { return GetForegroundWindow() == shown; })) << "the test's window in front";

  struct Row {
    const char* what;
    HWND window;
    POINT point;
    const char* reason;
  };
  // The first two points lie inside their windows, so the position is not what is wrong: (150,
  // 150) is within the hidden window's 100 to 300 by 100 to 250, and (410, 110) is in the part of
  // the shown window under the cover.
  const Row rows[] = {
      {"hidden", hidden, {150, 150}, "not shown"},
      {"covered", shown, {410, 110}, "not under the pointer"},
      {"gone", reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7ffe)), {150, 150}, "does not exist"},
  };
  for (const Row& row : rows) {
    int sends = 0;
    // The effect callback holds from the start, so a helper that looked only at the effect would
    // report success here.
    const ::testing::AssertionResult result = DeliverInput(
        row.what, row.window, &row.point, [&] { ++sends; }, [] { return true; }, 300);
    EXPECT_FALSE(result) << row.what;
    EXPECT_EQ(sends, 0) << row.what;
    EXPECT_NE(std::string(result.message()).find(row.reason), std::string::npos) << result.message();
  }
}

TEST_F(DeliveredInput, InputThatWasLostIsSentAgainUntilItsEffectShows) {
  HWND window = Keep(MakeCountingWindow(WS_VISIBLE, 300, 200));
  ASSERT_NE(window, nullptr);
  SetForegroundWindow(window);
  ASSERT_TRUE(PumpUntil([window] { return GetForegroundWindow() == window; })) << "the test's window in front";
  const POINT inside = {350, 250};
  int sends = 0;
  // The first click is lost on its way, as one sent too early would be.
  EXPECT_TRUE(DeliverInput(
      "a click", window, &inside,
      [&] {
        if (++sends > 1) ClickAt(inside);
      },
      [] { return clicks > 0; }, kInputDeadlineMs, kQuickResendMs));
  // Two is the least that can work, since the first send does nothing. A slow desktop may need
  // more before the click is counted, so the number is not fixed.
  EXPECT_GE(sends, 2);
  EXPECT_GE(clicks, 1);
}

TEST_F(DeliveredInput, InputWhoseEffectNeverComesFailsNamingIt) {
  HWND window = Keep(MakeCountingWindow(WS_VISIBLE, 300, 200));
  ASSERT_NE(window, nullptr);
  SetForegroundWindow(window);
  ASSERT_TRUE(PumpUntil([window] { return GetForegroundWindow() == window; })) << "the test's window in front";
  const POINT inside = {350, 250};
  int sends = 0;
  // The deadline is 4 × 500 = 2000 ms with a resend due every 500 ms, which leaves ample room for
  // the two sends required below without relying on exact timing.
  const ::testing::AssertionResult result =
      DeliverInput("a click that does nothing", window, &inside, [&] { ++sends; }, [] { return false; },
                   kQuickResendMs * 4, kQuickResendMs);
  EXPECT_FALSE(result);
  EXPECT_GE(sends, 2) << "sent again after the effect did not come";
  EXPECT_NE(std::string(result.message()).find("a click that does nothing: sent"), std::string::npos)
      << result.message();
}
