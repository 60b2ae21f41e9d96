#pragma once
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <string>

#include "support/files.h"
#include "support/message_pump.h"

// What the installer tests share: where the installer puts things, reading
// them back, and running the installer and uninstaller to their end.

namespace installer {

constexpr DWORD kDeadlineMs = 120000;
const wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\yurapon";
const wchar_t kDesktopKey[] = L"Control Panel\\Desktop";

inline std::wstring WindowsPathOf(const std::string& unixPath) {
  std::wstring path = L"Z:" + Widen(unixPath);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

// Windows paths compare without regard to case.
inline std::wstring Lower(std::wstring text) {
  if (!text.empty()) CharLowerBuffW(&text[0], static_cast<DWORD>(text.size()));
  return text;
}

inline std::wstring System32() {
  wchar_t windows[MAX_PATH] = L"";
  GetWindowsDirectoryW(windows, MAX_PATH);
  return std::wstring(windows) + L"\\System32";
}

// Where Windows lists screen savers, and the installer puts ours.
inline std::wstring SaverPath() { return System32() + L"\\yurapon.scr"; }

inline std::wstring SetupProgram() { return WindowsPathOf(EnvironmentValue("YURAPON_SETUP")); }

// The saver this Windows gets from the installer: the build's own.
inline std::string NewSaverBytes() { return ReadBytes(WindowsPathOf(EnvironmentValue("YURAPON_SCR_UNIX"))); }

// The 64-bit view, where Apps looks, also from a 32-bit test.
inline std::wstring StringValue(HKEY root, const wchar_t* key, const wchar_t* name) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, key, 0, KEY_READ | KEY_WOW64_64KEY, &opened) != ERROR_SUCCESS) return L"";
  wchar_t value[1024] = L"";
  DWORD size = sizeof value - sizeof value[0];
  DWORD type = 0;
  const LONG got = RegQueryValueExW(opened, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(opened);
  return got == ERROR_SUCCESS && type == REG_SZ ? std::wstring(value) : L"";
}

inline bool KeyExists(HKEY root, const wchar_t* key) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, key, 0, KEY_READ | KEY_WOW64_64KEY, &opened) != ERROR_SUCCESS) return false;
  RegCloseKey(opened);
  return true;
}

inline void DeleteValue(HKEY root, const wchar_t* key, const wchar_t* name) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, key, 0, KEY_SET_VALUE, &opened) != ERROR_SUCCESS) return;
  RegDeleteValueW(opened, name);
  RegCloseKey(opened);
}

inline std::wstring UninstallerPath() {
  std::wstring command = StringValue(HKEY_LOCAL_MACHINE, kUninstallKey, L"UninstallString");
  command.erase(std::remove(command.begin(), command.end(), L'"'), command.end());
  return command;
}

// Starts a program as Explorer would (the installer asks for an
// administrator); the process handle, or null.
inline HANDLE Start(const std::wstring& program, const std::wstring& parameters) {
  SHELLEXECUTEINFOW run = {};
  run.cbSize = sizeof run;
  run.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  run.lpFile = program.c_str();
  run.lpParameters = parameters.c_str();
  run.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&run)) return nullptr;
  return run.hProcess;
}

// Runs a program to its end, dispatching this thread's messages meanwhile
// (a preview's parent window may live on it); returns its exit code, or
// STILL_ACTIVE when it did not end in time.
inline DWORD RunToEnd(const std::wstring& program, const std::wstring& parameters) {
  HANDLE process = Start(program, parameters);
  if (process == nullptr) {
    ADD_FAILURE() << "could not start " << Utf8(program) << ": error " << GetLastError();
    return STILL_ACTIVE;
  }
  const bool ended =
      PumpUntil([&] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }, kDeadlineMs);
  DWORD code = STILL_ACTIVE;
  if (ended) GetExitCodeProcess(process, &code);
  CloseHandle(process);
  EXPECT_TRUE(ended) << Utf8(program) << " " << Utf8(parameters) << " did not end within " << kDeadlineMs / 1000
                     << " s";
  return code;
}

// Runs the uninstaller silently as it runs itself, from a copy outside its
// folder told where that folder is, so that this returns when the uninstall
// is over with its exit code.
inline DWORD UninstallFromCopy() {
  const std::wstring uninstaller = UninstallerPath();
  if (uninstaller.empty()) {
    ADD_FAILURE() << "no uninstall entry to uninstall with";
    return STILL_ACTIVE;
  }
  wchar_t temp[MAX_PATH] = L"";
  GetTempPathW(MAX_PATH, temp);
  const std::wstring copy = std::wstring(temp) + L"yurapon-installer-test-uninstall.exe";
  if (!CopyFileW(uninstaller.c_str(), copy.c_str(), FALSE)) {
    ADD_FAILURE() << "could not copy " << Utf8(uninstaller);
    return STILL_ACTIVE;
  }
  const DWORD code = RunToEnd(copy, L"/S _?=" + DirectoryOf(uninstaller));
  DeleteFileW(copy.c_str());
  return code;
}

// A restart, as far as the files waiting for one are concerned.
inline void Restart() { RunToEnd(System32() + L"\\wineboot.exe", L"-r"); }

}  // namespace installer
