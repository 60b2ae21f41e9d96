#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "support/files.h"

// Starts and watches this build's .scr as Windows does, from a test program.
class SaverProcess {
 public:
  explicit SaverProcess(const std::wstring& arguments) {
    std::wstring commandLine = L"\"" + Widen(EnvironmentValue("YURAPON_SCR")) + L"\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    started_ = CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                              &info_) != FALSE;
  }
  ~SaverProcess() {
    if (!started_) return;
    if (Running()) TerminateProcess(info_.hProcess, 99);
    WaitForSingleObject(info_.hProcess, 5000);
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
  }
  SaverProcess(const SaverProcess&) = delete;
  SaverProcess& operator=(const SaverProcess&) = delete;

  bool Started() const { return started_; }
  bool Running() const { return started_ && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }
  DWORD Id() const { return info_.dwProcessId; }

  // Waits for the process to end; returns its exit code, or STILL_ACTIVE.
  // This thread's messages are dealt with meanwhile: a saver whose window
  // is a child of one of this thread's windows may be waiting on this
  // thread as it goes.
  DWORD WaitForExit(DWORD milliseconds) const {
    if (!started_) return STILL_ACTIVE;
    const DWORD start = GetTickCount();
    for (;;) {
      const DWORD waited = GetTickCount() - start;
      if (waited >= milliseconds) break;
      const DWORD woke = MsgWaitForMultipleObjects(1, &info_.hProcess, FALSE, milliseconds - waited, QS_ALLINPUT);
      if (woke != WAIT_OBJECT_0 + 1) break;
      for (MSG m; PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE);) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
      }
    }
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
  }

  // The process's windows of the saver class, top-level or children of `parent`.
  std::vector<HWND> SaverWindows(HWND parent = nullptr) const {
    Search search{info_.dwProcessId, {}};
    if (parent != nullptr) {
      EnumChildWindows(parent, Visit, reinterpret_cast<LPARAM>(&search));
    } else {
      EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
    }
    return search.found;
  }

  // Waits up to `milliseconds` for a saver window to be shown.
  HWND WaitForWindow(DWORD milliseconds, HWND parent = nullptr) const {
    const DWORD start = GetTickCount();
    do {
      for (HWND window : SaverWindows(parent)) {
        if (IsWindowVisible(window)) return window;
      }
      MSG m;
      while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
      Sleep(10);
    } while (GetTickCount() - start < milliseconds && Running());
    return nullptr;
  }

 private:
  struct Search {
    DWORD process;
    std::vector<HWND> found;
  };
  static BOOL CALLBACK Visit(HWND window, LPARAM context) {
    Search& s = *reinterpret_cast<Search*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t name[64] = L"";
    GetClassNameW(window, name, 64);
    if (owner == s.process && std::wstring(name) == L"WindowsScreenSaverClass") s.found.push_back(window);
    return TRUE;
  }

  PROCESS_INFORMATION info_ = {};
  bool started_ = false;
};
