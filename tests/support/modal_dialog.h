#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <utility>

#include "support/message_pump.h"

// Runs a modal dialog box (`body` calls DialogBoxParamW, or the code that
// does) on a thread of its own, as a program's only thread would run it,
// while the test's thread plays the user.  The two threads share one input
// state, so the box's focus, cursor and keyboard are the test's too.  The
// test's thread keeps dispatching its own messages while it waits, because a
// box owned by one of its windows sends to that window as it opens and
// closes.
class ModalDialogRun {
 public:
  // `closeCommand` is the WM_COMMAND that ends the box if a failed test
  // leaves it open, so that the next test starts without it.
  explicit ModalDialogRun(std::function<INT_PTR()> body, int closeCommand = IDCANCEL)
      : body_(std::move(body)), closeCommand_(closeCommand) {
    thread_ = CreateThread(nullptr, 0, &ModalDialogRun::Main, this, 0, &threadId_);
    PumpUntil([&] { return queueReady_.load(); }, 5000);
    AttachThreadInput(GetCurrentThreadId(), threadId_, TRUE);
  }

  ~ModalDialogRun() {
    if (!done_ && dialog_ != nullptr) PostMessageW(dialog_, WM_COMMAND, closeCommand_, 0);
    PumpUntil([&] { return done_.load(); }, 5000);
    AttachThreadInput(GetCurrentThreadId(), threadId_, FALSE);
    if (WaitForSingleObject(thread_, 5000) != WAIT_OBJECT_0) {
      // Its body still uses this object: it cannot be left running.
      ADD_FAILURE() << "the dialog's thread did not end";
      TerminateThread(thread_, 1);
    }
    CloseHandle(thread_);
  }

  ModalDialogRun(const ModalDialogRun&) = delete;
  ModalDialogRun& operator=(const ModalDialogRun&) = delete;

  // The first visible dialog box of the run's thread for which `wanted`
  // holds (any, without it), once painted; nullptr if none comes in time
  // or the run ends first.  The first one found is the one a failed test
  // closes.
  HWND WaitForDialog(const std::function<bool(HWND)>& wanted = nullptr, DWORD milliseconds = kPatientWaitMs) {
    HWND found = nullptr;
    PumpUntil([&] { return (found = FindDialog(wanted)) != nullptr || done_; }, milliseconds);
    if (found == nullptr) return nullptr;
    if (dialog_ == nullptr) dialog_ = found;
    WaitUntilPainted(found);
    return found;
  }

  // Waits up to `milliseconds` for the box's procedure to return.
  bool WaitForEnd(DWORD milliseconds = kPatientWaitMs) { return PumpUntil([&] { return done_.load(); }, milliseconds); }

  bool finished() const { return done_; }
  INT_PTR result() const { return result_; }

  // Waits until the box and its controls have no part left to paint.  A
  // message sent to the box returns only once its thread is back in its
  // message loop, past any painting it had begun.
  static void WaitUntilPainted(HWND dialog) {
    auto needsPaint = [dialog] {
      bool pending = GetUpdateRect(dialog, nullptr, FALSE) != FALSE;
      for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        pending = pending || GetUpdateRect(child, nullptr, FALSE) != FALSE;
      }
      return pending;
    };
    PumpUntil([&] { return !needsPaint(); });
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_NORMAL, kPatientWaitMs, &ignored);
  }

 private:
  static DWORD WINAPI Main(void* self) {
    auto* run = static_cast<ModalDialogRun*>(self);
    // The queue must exist before the test's thread attaches to it.
    MSG ignored;
    PeekMessageW(&ignored, nullptr, 0, 0, PM_NOREMOVE);
    run->queueReady_ = true;
    run->result_ = run->body_();
    run->done_ = true;
    return 0;
  }

  struct Search {
    const std::function<bool(HWND)>* wanted;
    HWND found;
  };
  static BOOL CALLBACK Visit(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<Search*>(lParam);
    wchar_t className[16] = L"";
    GetClassNameW(window, className, 16);
    if (IsWindowVisible(window) && std::wstring(className) == L"#32770" &&
        (*search->wanted == nullptr || (*search->wanted)(window))) {
      search->found = window;
      return FALSE;
    }
    return TRUE;
  }
  HWND FindDialog(const std::function<bool(HWND)>& wanted) const {
    Search search{&wanted, nullptr};
    EnumThreadWindows(threadId_, Visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  std::function<INT_PTR()> body_;
  int closeCommand_;
  HANDLE thread_ = nullptr;
  DWORD threadId_ = 0;
  std::atomic<bool> queueReady_{false};
  std::atomic<bool> done_{false};
  std::atomic<INT_PTR> result_{-1};
  HWND dialog_ = nullptr;
};

// Predicates for WaitForDialog.
inline std::function<bool(HWND)> HasControl(int id) {
  return [id](HWND dialog) { return GetDlgItem(dialog, id) != nullptr; };
}
inline std::function<bool(HWND)> OwnedBy(HWND owner) {
  return [owner](HWND dialog) { return GetWindow(dialog, GW_OWNER) == owner; };
}
