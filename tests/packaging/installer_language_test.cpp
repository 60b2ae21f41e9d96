#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "support/files.h"

// The installer speaks Japanese on a Japanese system and English on any
// other: its window's caption, as the user sees it when it starts.

namespace {

struct Search {
  DWORD process;
  std::wstring caption;
};

BOOL CALLBACK FindCaption(HWND window, LPARAM context) {
  Search& s = *reinterpret_cast<Search*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t text[128] = L"";
  if (owner == s.process && IsWindowVisible(window) && GetWindowTextW(window, text, 128) > 0) {
    s.caption = text;
    return FALSE;
  }
  return TRUE;
}

// Starts the installer as Explorer would and returns the caption of its
// first window, or "" if none shows within the deadline.
std::wstring InstallerCaption() {
  const std::wstring setup = Widen(EnvironmentValue("YURAPON_SETUP"));
  SHELLEXECUTEINFOW run = {};
  run.cbSize = sizeof run;
  run.fMask = SEE_MASK_NOCLOSEPROCESS;
  run.lpFile = setup.c_str();
  run.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&run) || run.hProcess == nullptr) return L"";
  Search search{GetProcessId(run.hProcess), L""};
  const DWORD start = GetTickCount();
  while (search.caption.empty() && GetTickCount() - start < 20000) {
    EnumWindows(FindCaption, reinterpret_cast<LPARAM>(&search));
    if (search.caption.empty()) Sleep(50);
  }
  // Nothing was installed: the test leaves at the first page.
  TerminateProcess(run.hProcess, 1);
  WaitForSingleObject(run.hProcess, 5000);
  CloseHandle(run.hProcess);
  return search.caption;
}

}  // namespace

TEST(InstallerLanguage, FollowsTheSystemsLanguage) {
  const bool japanese = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE;
  EXPECT_EQ(InstallerCaption(), japanese ? L"ゆらぽん セットアップ" : L"ゆらぽん Setup")
      << "user interface language " << GetUserDefaultUILanguage();
}
