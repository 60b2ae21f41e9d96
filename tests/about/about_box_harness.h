#pragma once
// Runs the About box under Wine the way the settings dialog will, and lets a
// test look at it and drive it while it is open.
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "about/about_dialog.h"
#include "resources/resource.h"

// The box runs modally (DialogBoxParamW) on a thread of its own; the test's
// thread shares its input state, so cursor, focus and keyboard are the box's.
class OpenAboutBox {
 public:
  // `onOwnThread` runs on the box's thread before the box opens (hooks).
  explicit OpenAboutBox(std::function<void()> onOwnThread = nullptr) {
    thread_ = std::thread([this, onOwnThread] {
      threadId_ = GetCurrentThreadId();
      if (onOwnThread) onOwnThread();
      // Make the thread's message queue before the test attaches to it.
      MSG ignored;
      PeekMessageW(&ignored, nullptr, 0, 0, PM_NOREMOVE);
      started_ = true;
      result_ = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ABOUT), nullptr, AboutDialogProc, 0);
      finished_ = true;
    });
    while (!started_) Sleep(1);
    AttachThreadInput(GetCurrentThreadId(), threadId_, TRUE);
    for (int i = 0; i < 5000 && dialog_ == nullptr && !finished_; ++i) {
      EnumThreadWindows(threadId_, FindDialog, reinterpret_cast<LPARAM>(&dialog_));
      if (dialog_ == nullptr || !IsWindowVisible(dialog_)) {
        dialog_ = nullptr;
        Sleep(2);
      }
    }
    if (dialog_ != nullptr) {
      SetForegroundWindow(dialog_);
      WaitUntilPainted();
    }
  }

  ~OpenAboutBox() {
    if (!finished_ && dialog_ != nullptr) PostMessageW(GetDlgItem(dialog_, IDOK), BM_CLICK, 0, 0);
    Finish(5000);
    AttachThreadInput(GetCurrentThreadId(), threadId_, FALSE);
    if (thread_.joinable()) thread_.join();
  }

  OpenAboutBox(const OpenAboutBox&) = delete;
  OpenAboutBox& operator=(const OpenAboutBox&) = delete;

  HWND dialog() const { return dialog_; }
  HWND control(int id) const { return GetDlgItem(dialog_, id); }
  bool finished() const { return finished_; }
  INT_PTR result() const { return result_; }
  DWORD threadId() const { return threadId_; }

  // Waits until the box and its controls have no part left to paint.  A
  // message sent to the box returns only once its thread is back in its
  // message loop, past any painting it had begun.
  void WaitUntilPainted() {
    for (int i = 0; i < 1000 && NeedsPaint(); ++i) Sleep(5);
    SendMessageW(dialog_, WM_NULL, 0, 0);
  }

  // Waits up to `milliseconds` for the box to end.
  bool Finish(DWORD milliseconds) {
    const DWORD start = GetTickCount();
    while (!finished_ && GetTickCount() - start < milliseconds) Sleep(5);
    return finished_;
  }

 private:
  bool NeedsPaint() const {
    bool pending = GetUpdateRect(dialog_, nullptr, FALSE) != FALSE;
    for (HWND child = GetWindow(dialog_, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
      pending = pending || GetUpdateRect(child, nullptr, FALSE) != FALSE;
    }
    return pending;
  }

  static BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
    wchar_t name[16];
    if (GetClassNameW(window, name, 16) && std::wstring(name) == L"#32770") {
      *reinterpret_cast<HWND*>(found) = window;
      return FALSE;
    }
    return TRUE;
  }

  std::thread thread_;
  std::atomic<DWORD> threadId_{0};
  std::atomic<bool> started_{false};
  std::atomic<bool> finished_{false};
  std::atomic<INT_PTR> result_{-1};
  HWND dialog_ = nullptr;
};

// The client area of a window as it is on the screen.
struct Capture {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;

  COLORREF at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline Capture CaptureClient(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  Capture c;
  c.width = client.right;
  c.height = client.bottom;
  HDC source = GetDC(window);
  HDC memory = CreateCompatibleDC(source);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = c.width;
  info.bmiHeader.biHeight = -c.height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, c.width, c.height, source, 0, 0, SRCCOPY);
  GdiFlush();
  const DWORD* p = static_cast<const DWORD*>(bits);
  c.pixels.resize(static_cast<size_t>(c.width) * c.height);
  for (size_t i = 0; i < c.pixels.size(); ++i) {
    // DIB pixels are 0x00RRGGBB; COLORREF is 0x00BBGGRR.
    c.pixels[i] = RGB((p[i] >> 16) & 0xFF, (p[i] >> 8) & 0xFF, p[i] & 0xFF);
  }
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, source);
  return c;
}

// Polls `done` for up to `milliseconds`; the box's own thread does the work.
inline bool WaitUntil(const std::function<bool()>& done, DWORD milliseconds = 3000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > milliseconds) return false;
    Sleep(10);
  }
  return true;
}

// A control's rectangle in its dialog's client coordinates.
inline RECT ClientRectOf(HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

inline POINT CentreOnScreen(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

inline void SendMouseButton(DWORD downFlag, DWORD upFlag) {
  INPUT input[2] = {};
  input[0].type = input[1].type = INPUT_MOUSE;
  input[0].mi.dwFlags = downFlag;
  input[1].mi.dwFlags = upFlag;
  SendInput(2, input, sizeof(INPUT));
}

inline void ClickAt(POINT p) {
  SetCursorPos(p.x, p.y);
  Sleep(50);
  SendMouseButton(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
}

inline void PressKey(WORD key) {
  INPUT input[2] = {};
  input[0].type = input[1].type = INPUT_KEYBOARD;
  input[0].ki.wVk = input[1].ki.wVk = key;
  input[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, input, sizeof(INPUT));
}
