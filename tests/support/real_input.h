#pragma once
// Real input that cannot be lost.  A key or click sent before its window can
// take it (still being shown, not yet in the foreground, not yet painted,
// not yet under the pointer as the system sees it) goes to another window or
// nowhere, and a busy machine makes that window of time long.  So input is
// sent only once its window is ready, its effect is waited for, and it is
// sent again while the effect has not come, until a deadline; a failure
// names the condition still unmet, or says that the effect never came.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "support/input.h"
#include "support/message_pump.h"

// What a window must be before input for it is sent.
struct InputTarget {
  enum class Pointer {
    Anywhere,  // keys: the pointer is not needed
    Over,      // the pointer, left where it is, over the window
    At,        // the pointer moved to `point`, over the window
  };
  HWND window = nullptr;
  bool foreground = true;  // its top-level window holds the foreground
  Pointer pointer = Pointer::Anywhere;
  POINT point = {};
};

// Keys for the window that has the focus in `window`'s top-level window.
inline InputTarget KeysFor(HWND window) { return {window, true, InputTarget::Pointer::Anywhere, {}}; }

// Buttons for `window`, with the pointer where it already is (a saver
// closes when the pointer travels).
inline InputTarget ButtonsFor(HWND window) { return {window, true, InputTarget::Pointer::Over, {}}; }

// A click at `p`, a point of `window` on the screen.
inline InputTarget ClickOn(HWND window, POINT p) { return {window, true, InputTarget::Pointer::At, p}; }
inline InputTarget ClickOnCentreOf(HWND window) { return ClickOn(window, CentreOnScreen(window)); }

namespace real_input_detail {

inline bool HasPartToPaint(HWND window) {
  if (GetUpdateRect(window, nullptr, FALSE)) return true;
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (IsWindowVisible(child) && HasPartToPaint(child)) return true;
  }
  return false;
}

inline std::string Describe(const char* what, POINT p) {
  return std::string(what) + " (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

// The first condition `target` does not meet yet, said as what is waited
// for; empty when it meets them all.  Where the test can bring a condition
// about (the foreground, the pointer's place) it asks for it again here.
inline std::string UnmetCondition(const InputTarget& target) {
  HWND window = target.window;
  if (!IsWindow(window)) return "the window to exist";
  if (!IsWindowVisible(window)) return "the window to be shown";
  HWND root = GetAncestor(window, GA_ROOT);
  if (HasPartToPaint(root)) return "the window to be painted";
  // Returns once the window's thread is back in its message loop, past any
  // painting or handling it had begun.
  DWORD_PTR ignored = 0;
  if (!SendMessageTimeoutW(root, WM_NULL, 0, 0, SMTO_NORMAL, 2000, &ignored)) {
    return "the window's thread to take messages";
  }
  if (target.foreground && GetForegroundWindow() != root) {
    SetForegroundWindow(root);
    return "the window to hold the foreground";
  }
  if (target.pointer == InputTarget::Pointer::Anywhere) return "";
  POINT now = {};
  GetCursorPos(&now);
  if (target.pointer == InputTarget::Pointer::At && (now.x != target.point.x || now.y != target.point.y)) {
    MovePointerTo(target.point);
    return Describe("the pointer to be at", target.point);
  }
  RECT area = {};
  GetWindowRect(window, &area);
  HWND hit = WindowFromPoint(now);
  if (!PtInRect(&area, now) || hit == nullptr || GetAncestor(hit, GA_ROOT) != root) {
    return Describe("the pointer to be over the window, not at", now);
  }
  return "";
}

}  // namespace real_input_detail

// Waits until `target` can take input, calls `send`, and waits for
// `arrived`; sends again each time `arrived` has not held for `tryMs`, until
// `deadlineMs` has passed.  `what` names the input in the failure message.
// Keeps dispatching this thread's messages all the while.
inline ::testing::AssertionResult SendRealInput(const std::string& what, const InputTarget& target,
                                                const std::function<void()>& send,
                                                const std::function<bool()>& arrived, DWORD deadlineMs = 60000,
                                                DWORD tryMs = 5000) {
  const DWORD start = GetTickCount();
  auto left = [&]() -> DWORD {
    const DWORD spent = GetTickCount() - start;
    return spent < deadlineMs ? deadlineMs - spent : 0;
  };
  int sends = 0;
  std::string unmet;
  while (true) {
    PumpUntil([&] { return arrived() || (unmet = real_input_detail::UnmetCondition(target)).empty(); }, left());
    if (arrived()) return ::testing::AssertionSuccess();
    if (!unmet.empty()) {
      return ::testing::AssertionFailure() << what << ": waited " << deadlineMs << " ms for " << unmet << " after "
                                           << sends << " send(s)";
    }
    send();
    ++sends;
    const DWORD wait = left() < tryMs ? left() : tryMs;
    if (PumpUntil(arrived, wait)) return ::testing::AssertionSuccess();
    if (left() == 0) {
      return ::testing::AssertionFailure() << what << ": sent " << sends << " time(s) in " << deadlineMs
                                           << " ms to a window that was ready, and its effect never came";
    }
  }
}

// A left click at the centre of `window` until `arrived` holds.
inline ::testing::AssertionResult ClickUntil(const std::string& what, HWND window,
                                             const std::function<bool()>& arrived) {
  const InputTarget target = ClickOnCentreOf(window);
  return SendRealInput(
      what, target,
      [target] {
        MovePointerTo(target.point);
        SendMouseEvent(MOUSEEVENTF_LEFTDOWN);
        SendMouseEvent(MOUSEEVENTF_LEFTUP);
      },
      arrived);
}

// A key pressed and released for `window`'s focus until `arrived` holds.
inline ::testing::AssertionResult TypeKeyUntil(const std::string& what, HWND window, WORD key,
                                               const std::function<bool()>& arrived) {
  return SendRealInput(what, KeysFor(window), [key] { TypeKey(key); }, arrived);
}
