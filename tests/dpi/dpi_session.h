#pragma once
// Runs this test program again as a child at a chosen DPI.  Wine reads its
// DPI once per process from HKCU\Control Panel\Desktop\LogPixels, so the
// parent sets the value, runs the child, and puts the old value back
// whatever the child did.
#include <windows.h>

#include <string>

#include "support/files.h"

constexpr const wchar_t* kDesktopKey = L"Control Panel\\Desktop";
constexpr const wchar_t* kLogPixels = L"LogPixels";

class LogPixelsOverride {
 public:
  explicit LogPixelsOverride(DWORD dpi) {
    RegCreateKeyExW(HKEY_CURRENT_USER, kDesktopKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key_, nullptr);
    DWORD size = sizeof old_;
    hadOld_ = RegQueryValueExW(key_, kLogPixels, nullptr, nullptr, reinterpret_cast<BYTE*>(&old_), &size) ==
              ERROR_SUCCESS;
    RegSetValueExW(key_, kLogPixels, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
  }
  ~LogPixelsOverride() {
    if (hadOld_) {
      RegSetValueExW(key_, kLogPixels, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&old_), sizeof old_);
    } else {
      RegDeleteValueW(key_, kLogPixels);
    }
    RegCloseKey(key_);
  }
  LogPixelsOverride(const LogPixelsOverride&) = delete;
  LogPixelsOverride& operator=(const LogPixelsOverride&) = delete;

 private:
  HKEY key_ = nullptr;
  DWORD old_ = 0;
  bool hadOld_ = false;
};

// The DPI this process was started for as a child, or 0 in the parent.
inline int ChildDpi() { return std::atoi(EnvironmentValue("YURAPON_CHILD_DPI").c_str()); }

// Runs this program's tests matching `filter` at `dpi`; the child writes what
// it measured to `report`.  Returns the child's exit code.
inline DWORD RunChildAt(int dpi, const std::string& filter, const std::wstring& report) {
  LogPixelsOverride override(static_cast<DWORD>(dpi));
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --gtest_filter=" + Widen(filter);
  SetEnvironmentVariableW(L"YURAPON_CHILD_DPI", std::to_wstring(dpi).c_str());
  SetEnvironmentVariableW(L"YURAPON_CHILD_REPORT", report.c_str());
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  DWORD code = 99;
  if (CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    WaitForSingleObject(info.hProcess, 120000);
    GetExitCodeProcess(info.hProcess, &code);
    if (code == STILL_ACTIVE) TerminateProcess(info.hProcess, 98);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
  }
  SetEnvironmentVariableW(L"YURAPON_CHILD_DPI", nullptr);
  SetEnvironmentVariableW(L"YURAPON_CHILD_REPORT", nullptr);
  return code;
}
