#pragma once
// Runs the About box under Wine as the settings dialog's button does, and
// lets a test look at it and drive it while it is open.
#include <windows.h>

#include <functional>

#include "about/about_dialog.h"
#include "resources/resource.h"
#include "support/modal_dialog.h"

// The box runs modally on a thread of its own and is open, shown and painted
// once the constructor returns (dialog() is nullptr if it did not appear).
// Only OK ends it, so a box a failed test leaves open is ended with OK.
class OpenAboutBox : public ModalDialogRun {
 public:
  // `onOwnThread` runs on the box's thread before the box opens (hooks).
  explicit OpenAboutBox(std::function<void()> onOwnThread = nullptr)
      : ModalDialogRun(
            [onOwnThread] {
              if (onOwnThread) onOwnThread();
              return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ABOUT), nullptr,
                                     AboutDialogProc, 0);
            },
            IDOK),
        dialog_(WaitForDialog()) {
    if (dialog_ != nullptr) {
      // Real input goes to the foreground window.
      SetForegroundWindow(dialog_);
      WaitUntilPainted(dialog_);
    }
  }

  HWND dialog() const { return dialog_; }
  HWND control(int id) const { return GetDlgItem(dialog_, id); }

  using ModalDialogRun::WaitUntilPainted;
  void WaitUntilPainted() const { WaitUntilPainted(dialog_); }

 private:
  HWND dialog_;
};
