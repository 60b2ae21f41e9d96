#pragma once
// Real input that cannot be lost.  Input sent through the system's queue
// before its window can take it (not yet shown, not in the foreground, still
// painting, not under the pointer) goes to whatever window is there instead,
// or nowhere, and a test that sends it once then fails although the program
// is right.  DeliverInput waits until the window can take the input, sends
// it, and waits for its effect, sending it again while the effect does not
// come, up to a deadline; its failure says what it waited for.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "support/input.h"
#include "support/message_pump.h"

constexpr DWORD kInputDeadlineMs = kPatientWaitMs;
// Long enough that input which did arrive has shown its effect before it
// is sent again, even on a loaded machine: a resend of input that was only
// slow would act twice.  Only input that was lost waits this long.
constexpr DWORD kInputResendMs = 5000;

// Why `window` cannot take real input now, or "" when it can: shown, its
// top-level window in the foreground, nothing left to paint, and, for input
// at a point of the screen, the window under that point.
inline std::string WhyInputCannotReach(HWND window, const POINT* point) {
  if (!IsWindow(window)) return "the window does not exist";
  if (!IsWindowVisible(window)) return "the window is not shown";
  HWND root = GetAncestor(window, GA_ROOT);
  if (GetForegroundWindow() != root) return "the window is not in the foreground";
  if (GetUpdateRect(root, nullptr, FALSE) || GetUpdateRect(window, nullptr, FALSE)) {
    return "the window has not finished painting";
  }
  if (point != nullptr) {
    HWND under = WindowFromPoint(*point);
    if (under != window && !IsChild(window, under)) return "the window is not under the pointer";
  }
  return "";
}

// Sends `send` once `window` can take it, then again every `resendMs`
// until `arrived` holds, for at most `deadlineMs`.  `point` is where pointer
// input acts (nullptr for keys).  This thread's messages are dispatched
// throughout, so that a window of the test's own keeps working.
inline ::testing::AssertionResult DeliverInput(const std::string& what, HWND window, const POINT* point,
                                               const std::function<void()>& send,
                                               const std::function<bool()>& arrived,
                                               DWORD deadlineMs = kInputDeadlineMs,
                                               DWORD resendMs = kInputResendMs) {
  const DWORD start = GetTickCount();
  std::string notReady = "never checked";
  int sends = 0;
  DWORD lastSend = 0;
  const bool done = PumpUntil(
      [&] {
        if (sends > 0 && arrived()) return true;
        if (sends > 0 && GetTickCount() - lastSend < resendMs) return false;
        notReady = WhyInputCannotReach(window, point);
        if (!notReady.empty()) return false;
        // The window's thread answers only once back in its message loop,
        // past whatever it was doing with earlier messages.
        DWORD_PTR ignored = 0;
        if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &ignored)) {
          notReady = "the window's thread did not answer";
          return false;
        }
        send();
        ++sends;
        lastSend = GetTickCount();
        return false;
      },
      deadlineMs);
  if (done) return ::testing::AssertionSuccess();
  if (sends == 0) {
    return ::testing::AssertionFailure() << what << ": never sent in " << (GetTickCount() - start)
                                         << " ms: " << notReady;
  }
  return ::testing::AssertionFailure() << what << ": sent " << sends << " times in " << (GetTickCount() - start)
                                       << " ms and its effect never came";
}

// A left click at `where`, on `window`, until `arrived` holds.
inline ::testing::AssertionResult ClickUntil(const std::string& what, HWND window, POINT where,
                                             const std::function<bool()>& arrived,
                                             DWORD deadlineMs = kInputDeadlineMs) {
  return DeliverInput(what, window, &where, [where] { ClickAt(where); }, arrived, deadlineMs);
}

// A click at the centre of `window`.
inline ::testing::AssertionResult ClickCentreUntil(const std::string& what, HWND window,
                                                   const std::function<bool()>& arrived,
                                                   DWORD deadlineMs = kInputDeadlineMs) {
  return ClickUntil(what, window, CentreOnScreen(window), arrived, deadlineMs);
}

// A key pressed and released while `window` has the keyboard.
inline ::testing::AssertionResult TypeKeyUntil(const std::string& what, HWND window, WORD key,
                                               const std::function<bool()>& arrived,
                                               DWORD deadlineMs = kInputDeadlineMs) {
  return DeliverInput(what, window, nullptr, [key] { TypeKey(key); }, arrived, deadlineMs);
}

// For input whose effect is that nothing happens: sent once, as soon as
// `window` can take it.  Input reaches a thread in the order it was sent,
// so the test shows that it arrived by the effect of input sent after it.
inline ::testing::AssertionResult SendWhenReady(const std::string& what, HWND window, const POINT* point,
                                                const std::function<void()>& send,
                                                DWORD deadlineMs = kInputDeadlineMs) {
  bool sent = false;
  return DeliverInput(
      what, window, point, [&] { send(); sent = true; }, [&] { return sent; }, deadlineMs);
}
